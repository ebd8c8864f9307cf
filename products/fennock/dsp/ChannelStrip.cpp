/*
 * Compresses a channel, adds the tone model's output to it and applies trim and mute. beginBlock
 * stores the settings, beginCell turns them into targets and the compressor threshold, and process
 * moves the ramps sample by sample toward those targets. Both channels share one detector, one
 * gain reduction and one set of ramps.
 */
#include "products/fennock/dsp/ChannelStrip.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <cmath>

namespace fennock::dsp
{
using talvane::dsp::stepToward;

void ChannelStrip::prepare (double sampleRate, int channels) noexcept
{
    tone.prepare (sampleRate, channels);

    detectorCoef = attackCoef = talvane::dsp::onePoleTimeCoefficient (0.03, sampleRate);
    releaseCoef = talvane::dsp::onePoleTimeCoefficient (0.12, sampleRate);
    meanSquare = 1.0e-12f;
    reductionState = 0.0f;
    reductionDb = 0.0f;
    compActive = false;

    // Steps are per unit of linear gain or amount: at 48 kHz the tone moves 1/960 per sample, so 0
    // to 1 takes 20 ms and 0 to 2 takes 40 ms.
    toneStep = (float)(1.0 / (0.02 * sampleRate));
    muteStep = (float)(1.0 / (0.01 * sampleRate));
    trimStep = (float)(1.0 / (0.02 * sampleRate));
    // Negative means not yet set: the next beginCell starts each value at its target instead of
    // gliding there.
    toneRamp = muteRamp = trimRamp = compAmount = -1.0f;
}

void ChannelStrip::beginBlock (const ChannelSettings& newSettings) noexcept
{
    settings = newSettings;
    if (settings.varSlot != lastVarSlot)
    {
        lastVarSlot = settings.varSlot;
        tone.configure (kChannelVariations[(size_t)std::clamp (settings.varSlot, 0, 31)]);
    }
}

void ChannelStrip::beginCell (int m) noexcept
{
    toneTarget = std::clamp (settings.busSaturation * settings.tone, 0.0f, 2.0f);
    muteTarget = (settings.mute || settings.soloMuted) ? 0.0f : 1.0f;
    trimTarget = std::pow (10.0f, std::clamp (settings.trimDb, -12.0f, 12.0f) / 20.0f);
    const float compTarget = std::clamp (settings.comp, 0.0f, 1.0f);
    if (toneRamp < 0.0f)
        toneRamp = toneTarget;
    if (muteRamp < 0.0f)
        muteRamp = muteTarget;
    if (trimRamp < 0.0f)
        trimRamp = trimTarget;
    if (compAmount < 0.0f)
        compAmount = compTarget;

    // COMP glides once per control cell, at a rate that grows with the cell's length.
    compAmount += (compTarget - compAmount) * std::clamp ((float)m * 0.00003f, 0.01f, 0.2f);
    // The snap lets COMP reach exactly 0, where compActive turns off and the detector holds its
    // state.
    if (std::abs (compTarget - compAmount) < 0.001f)
        compAmount = compTarget;
    const float amount = std::clamp (compAmount, 0.0f, 1.0f);
    // COMP at 0.5 puts the threshold at -20 dB, at 1 it is -32 dB.
    threshold = -8.0f - 24.0f * amount;
    compActive = amount > 0.000001f;
}

void ChannelStrip::process (float* const* channels, int numChannels, int m) noexcept
{
    const int c = std::min (numChannels, tone.channels());
    for (int i = 0; i < m; ++i)
    {
        toneRamp = stepToward (toneRamp, toneTarget, toneStep);
        muteRamp = stepToward (muteRamp, muteTarget, muteStep);
        trimRamp = stepToward (trimRamp, trimTarget, trimStep);
        const float gain = trimRamp * muteRamp;

        float x[2];
        for (int k = 0; k < c; ++k)
        {
            const float v = channels[k][i];
            // NaN fails both comparisons and becomes 0, which keeps it out of meanSquare, where it
            // would persist.
            x[k] = (v > -1000000.0f && v < 1000000.0f) ? v : 0.0f;
        }

        if (compActive)
        {
            const float l = x[0];
            // Mono counts its sample twice, so the halved sum is still its own square.
            const float r = c > 1 ? x[1] : l;
            const float p = (l * l + r * r) * 0.5f;
            meanSquare += (p - meanSquare) * detectorCoef;
            const float over = 10.0f * std::log10 (meanSquare + 1.0e-20f) - threshold;

            // 6 dB soft knee around the threshold, then the slope of 1.5:1.
            float target = 0.0f;
            // The pieces meet at 3 dB over, where both give 1 dB with a slope of 1/3.
            if (over >= 3.0f)
                target = over / 3.0f;
            else if (over > -3.0f)
                target = (over + 3.0f) * (over + 3.0f) / 36.0f;

            reductionState += (target - reductionState) * (target > reductionState ? attackCoef : releaseCoef);
            // Bends the reduction toward its 6 dB ceiling: a state of 6 gives about 4.6 dB.
            reductionDb = 6.0f * std::tanh (reductionState / 6.0f);
            const float g = std::pow (10.0f, -reductionDb / 20.0f);
            for (int k = 0; k < c; ++k)
                x[k] *= g;
        }

        for (int k = 0; k < c; ++k)
            channels[k][i] = (x[k] + tone.process (k, x[k], toneRamp)) * gain;
    }
}
} // namespace fennock::dsp
