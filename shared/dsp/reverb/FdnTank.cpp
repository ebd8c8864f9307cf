/*
 * Sets up a feedback delay network and turns its settings into the delays, coefficients and gains
 * that the network runs on. prepare() sizes memory for the largest row of the space table, and
 * configure() then loads one row and empties the tank. setParameters() picks line delays first,
 * because the decay targets depend on how long one trip round a line takes. Fits of the decay
 * filters may stay pending between calls, and completeDecayFits() finishes them at once. Values
 * remembered from the last update keep costly designs from being repeated.
 */
#include "shared/dsp/reverb/FdnTank.h"

#include "shared/dsp/reverb/FdnTankTables.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::designHighPass;
using talvane::dsp::designLowPass;
using talvane::dsp::designShelf;
using talvane::dsp::oddLength;

FdnTank::FdnTank()
{
    for (int i = 0; i < numLines; ++i)
        outputWeights[i] = kOutputWeightsBloom0[i];
}

void FdnTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The maxima are taken over the whole table, so configure() can switch spaces without resizing
    // a buffer.
    float maxLine = 0.0f, maxAllpass = 0.0f, maxDepth = 0.0f;
    for (const auto& row : kSpaceProfiles)
    {
        for (int i = 0; i < numLines; ++i)
        {
            maxLine = std::max (maxLine, row.lineMs[i]);
            maxAllpass = std::max (maxAllpass, row.allpassMs[i]);
        }
        maxDepth = std::max (maxDepth, row.modDepthSamples);
    }

    fadeIncrement = (float)(1.0 / (0.06 * sampleRate));

    // The factor 2 leaves room for lines at double size, and three times the deepest modulation,
    // converted from samples at 48 kHz, comes on top.
    const int lineLength =
        oddLength (2.0 * maxLine, sampleRate) + (int)std::ceil (3.0 * maxDepth * sampleRate / 48000.0) + 36;
    const int longestAllpass = oddLength (2.0 * maxAllpass, sampleRate) + 20;

    for (int i = 0; i < numLines; ++i)
    {
        lines[(size_t)i].setSize (lineLength);
        allpassLines[(size_t)i].setSize (longestAllpass);
        decay[(size_t)i].prepare (sampleRate);
        decayLanes.load (i, decay[(size_t)i]);
    }

    diffusers[0].length = oddLength (9.5, sampleRate);
    diffusers[1].length = oddLength (13.7, sampleRate);
    for (auto& d : diffusers)
        d.line.setSize (d.length + 12);

    shifter.prepare (sampleRate);
    shifter.ratios[0] = 2.0f;
    shifter.ratios[1] = 0.0f;
    shifter.voiceCount = 1;

    designHighPass (regenHighPass, sampleRate, 180.0f, 0.70710677f);
    designLowPass (regenLowPass, sampleRate, 9000.0f, 0.70710677f);
    designShelf (regenLowShelf, sampleRate, 700.0f, 0.0f, true);
    designShelf (regenHighShelf, sampleRate, 2500.0f, 0.0f, false);
    // NaN compares unequal to any tone, so the first updateShifter() after this designs both
    // shelves.
    lastCavornTone = std::numeric_limits<float>::quiet_NaN();
    // Places a corner near 20 Hz: at 48 kHz the coefficient is 1 - 0.00262, about 0.9974.
    dcCoefficient = (float)(1.0 - 6.283185307179586 * 20.0 / sampleRate);

    configure (0);
}

void FdnTank::configure (int space)
{
    profile = kSpaceProfiles[space & 7];
    const auto& P = profile;
    modulation.setUp (sampleRate, P);

    for (int i = 0; i < numLines; ++i)
    {
        allpassLength[i] = oddLength (P.allpassMs[i], sampleRate);

        baseDelay[i] = (float)oddLength (P.lineMs[i], sampleRate);
        // Setting the current, target and old delays alike, with the fade complete, makes the new
        // space start at its own lengths rather than move there from the previous ones.
        currentDelay[i] = targetDelay[i] = oldDelay[i] = baseDelay[i];
        fadePosition[i] = 1.0f;

        auto& slot = schedule.slots[(size_t)i];
        std::fill (std::begin (slot.fitted), std::end (slot.fitted), 0.0f);
        std::fill (std::begin (slot.current), std::end (slot.current), 0.0f);
        std::fill (std::begin (slot.applied), std::end (slot.applied), 0.0f);
        slot.margin = 0.0f;
        slot.cooldown = 0;
        slot.deferred = false;
    }

    baseDepth = (float)(P.modDepthSamples * sampleRate / 48000.0);
    // NaN here and fittedOnce = false below make the next setParameters() recompute the allpass
    // coefficients and refit the lines, even if its settings have not changed.
    lastAllpassInputs[0] = lastAllpassInputs[1] = std::numeric_limits<float>::quiet_NaN();
    fittedOnce = false;
    std::fill (std::begin (lastBandTimes), std::end (lastBandTimes), -1.0f);

    clear();
}

void FdnTank::clear()
{
    for (int i = 0; i < numLines; ++i)
    {
        lines[(size_t)i].clear();
        allpassLines[(size_t)i].clear();
        decay[(size_t)i].clearState();
    }
    // The filter states exist both in the per-line filters and in the lanes, so both are cleared.
    // Coefficients, delays and fits stay as they are.
    decayLanes.clearState();

    for (auto& d : diffusers)
        d.line.clear();

    shifter.line.clear();
    shifter.resetPhases();

    for (auto* f : { &regenHighPass, &regenLowShelf, &regenHighShelf, &regenLowPass })
        f->clearState();

    dcPreviousInput = 0.0f;
    dcState = 0.0f;
    lastRegeneration = 0.0f;
}

void FdnTank::updateAllpassCoefficients (float midTime, float diffusion)
{
    if (midTime == lastAllpassInputs[0] && diffusion == lastAllpassInputs[1])
        return;
    lastAllpassInputs[0] = midTime;
    lastAllpassInputs[1] = diffusion;

    for (int i = 0; i < numLines; ++i)
    {
        // The power is the gain at which a loop of this allpass's length falls 60 dB in a quarter
        // of the mid-band time, so the allpass does not ring longer than the tank. With 10 ms and
        // 2 s it is 10^-0.06, about 0.87, and a diffusion of 0.5 then limits g to 0.475.
        const float g =
            std::min (std::pow (10.0f, -3.0f * ((float)allpassLength[i] / (float)sampleRate) / (0.25f * midTime)),
                      0.25f + 0.45f * diffusion);
        allpassCoefficient[i] = (i & 1) == 0 ? g : -g;
    }
}

void FdnTank::updateShifter (const LateSettings& s)
{
    shifter.setVoices (intervalVoices (s.cavornInterval));

    // Designing a shelf costs a few transcendentals: only when the tone moves.
    if (s.cavornTone != lastCavornTone)
    {
        lastCavornTone = s.cavornTone;
        // The two shelves move in opposition and tilt the regenerated sound: a tone of 1 gives
        // -4.5 dB below and +4.5 dB above.
        designShelf (regenLowShelf, sampleRate, 700.0f, -4.5f * s.cavornTone, true);
        designShelf (regenHighShelf, sampleRate, 2500.0f, 4.5f * s.cavornTone, false);
    }
}

void FdnTank::lineTargets (int i, float* targets) const noexcept
{
    // One trip is the scaled line plus its allpass, whose length does not follow the scale. A trip
    // of 4800 samples at 48 kHz with a band time of 2 s needs -60 * 4800 / 96000 = -3 dB. The
    // remembered scale and times are used so that a fit done later still matches the change that
    // asked for it.
    const float pass = baseDelay[i] * lastScale + (float)allpassLength[i];
    for (int k = 0; k < 6; ++k)
        targets[k] = -60.0f * pass / (std::max (lastBandTimes[k], 0.05f) * (float)sampleRate);
}

void FdnTank::applyLineGains (int i, const float* gains) noexcept
{
    decay[(size_t)i].apply (gains);
    // The lanes hold copies of the coefficients, so without this load they would go on with the
    // previous gains. Their state is kept.
    decayLanes.load (i, decay[(size_t)i]);
}

float FdnTank::vocalMargin (int i, const float* effective) const noexcept
{
    const float peak = decay[(size_t)i].cascadePeakDb (effective);
    // Returns how many dB the cascade's peak lies above a ceiling of -0.01 dB, so that a loop can
    // be kept from gaining level. A peak of 0.3 dB gives 0.31, and one of -2 dB gives 0.
    return peak > -0.01f ? peak + 0.01f : 0.0f;
}

bool FdnTank::hasPendingDecayWork() const noexcept
{
    return schedule.anyPending() || schedule.smoothing();
}

void FdnTank::completeDecayFits()
{
    for (int i = 0; i < numLines; ++i)
    {
        auto& slot = schedule.slots[(size_t)i];
        if (slot.pending)
        {
            float targets[6];
            lineTargets (i, targets);
            decay[(size_t)i].fitLine (targets, slot.fitted, true);
            slot.pending = false;
        }
        // Copying the fitted gains over the current ones skips the smoothing, also for lines that
        // had no fit pending.
        std::copy (std::begin (slot.fitted), std::end (slot.fitted), std::begin (slot.current));
    }
    const float freeze = settings.freezeAmount;
    schedule.applySmoothed (
        freeze, 1.0e-4f,
        [this, freeze] (int i, const float* eff, const float*) { return freeze > 0.0f ? 0.0f : vocalMargin (i, eff); },
        [this] (int i, const float* gains) { applyLineGains (i, gains); });
}

void FdnTank::setParameters (const LateSettings& s, bool deferFits)
{
    settings = s;
    // Has to be read before the refit below sets fittedOnce.
    const bool first = !fittedOnce;

    // A NaN or infinity would circulate in the feedback paths for good, so the tank is emptied.
    // meanOutput is reset separately because clear() leaves it alone, and it would otherwise
    // trigger this again on the next call.
    if (!std::isfinite (meanOutput) || !std::isfinite (lastRegeneration) || decayLanes.hasNonFiniteState())
    {
        clear();
        ++nonFiniteRecoveries;
        meanOutput = 0.0f;
    }

    const float freeze = s.freezeAmount;
    const float midTime = std::max (s.bandTimes[2], 0.05f);

    // Line scale: the mean loop never exceeds a quarter of the mid-band decay, nor drops below 0.35 of nominal.
    float baseSum = 0.0f;
    for (float base : baseDelay)
        baseSum += base;
    const float meanLoop = (float)(baseSum / (8.0 * sampleRate));
    const float cap = midTime / (std::max (meanLoop, 0.001f) * 4.0f);
    // With a mean loop of 50 ms and a mid time of 0.3 s the cap is 1.5, so a size of 2 becomes
    // 1.5. The floor is applied last and wins over the cap when the decay is very short.
    const float scale = std::max (std::min (s.sizeFactor, cap), 0.35f);
    currentScale = scale;

    for (int i = 0; i < numLines; ++i)
    {
        // Beyond half freeze a line stays at its present length, rounded to a whole sample,
        // whatever the size setting does.
        float newDelay = freeze > 0.5f ? std::round (currentDelay[i]) : baseDelay[i] * scale;

        // A line that is still fading takes no new target. The difference remains and is picked up
        // by a later call once the fade is over.
        if (fadePosition[i] >= 1.0f)
        {
            newDelay = std::max (newDelay, 4.0f);
            if (std::abs (newDelay - targetDelay[i]) > 0.25f)
            {
                targetDelay[i] = newDelay;
                // A jump of more than 32 samples switches length at once and restarts the fade
                // from the old delay. A smaller change moves just the target.
                if (std::abs (newDelay - currentDelay[i]) > 32.0f)
                {
                    oldDelay[i] = currentDelay[i];
                    currentDelay[i] = newDelay;
                    fadePosition[i] = 0.0f;
                }
            }
        }
    }

    updateAllpassCoefficients (midTime, s.diffusion);
    diffusers[0].coefficient = 0.1f + 0.55f * s.diffusion;
    diffusers[1].coefficient = -(0.1f + 0.5f * s.diffusion);

    modulation.setRate (s.modRate);
    // Freeze takes the first depth down to 0, while the part that follows era is left unchanged.
    modulation.setDepths (baseDepth * s.modDepth * (1.0f - freeze), (float)(sampleRate / 48000.0) * s.era * 1.5f);

    bool refit = !fittedOnce || std::abs (scale - lastScale) > 0.002f;
    // The comparison is with the values last fitted, not those of the previous call, so a slow
    // drift adds up until it triggers a refit. A band time of 2 s has to move by more than 4 ms.
    for (int k = 0; k < 6; ++k)
        refit = refit || std::abs (s.bandTimes[k] - lastBandTimes[k]) > 0.002f * lastBandTimes[k];

    if (refit)
    {
        std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (lastBandTimes));
        lastScale = scale;
        fittedOnce = true;
        schedule.markAllPending();
    }

    if (fitRule == DecayFitRule::reverb)
    {
        constrainedFits += (uint32_t)schedule.update (
            first, freeze, [this] (int i, float* targets) { lineTargets (i, targets); },
            [this] (int i) -> BandDecayFit& { return decay[(size_t)i]; },
            [this] (int i, const float* gains) { applyLineGains (i, gains); });
    }
    else
    {
        // deferFits has an effect under this rule alone. Smoothing runs on each call, with or
        // without a refit, so gains keep moving toward fits made earlier.
        schedule.fitLineByLine (
            refit, deferFits, [this] (int i, float* targets) { lineTargets (i, targets); },
            [this] (int i, const float* targets, float* out, bool refine)
            { return decay[(size_t)i].fitLine (targets, out, refine); });
        schedule.applySmoothed (
            freeze, 1.0e-4f,
            [this, freeze] (int i, const float* eff, const float*)
            { return freeze > 0.0f ? 0.0f : vocalMargin (i, eff); },
            [this] (int i, const float* gains) { applyLineGains (i, gains); });
    }

    for (int i = 0; i < numLines; ++i)
    {
        outputWeights[i] = kOutputWeightsBloom0[i] + (kOutputWeightsBloom1[i] - kOutputWeightsBloom0[i]) * s.bloom;
        leftWeights[i] = kTankLeftSigns[i] * outputWeights[i];
        rightWeights[i] = kTankRightSigns[i] * outputWeights[i];
    }
    bloomMix = 0.85f * s.bloom;

    if (s.isCavorn)
    {
        updateShifter (s);
        // A negative base with a fractional exponent would give NaN, hence the clamp at 0. A bloom
        // of 0.25 gives 0.125, and a full freeze closes both this feed and the self-feedback.
        feedGain = std::pow (std::max (s.cavornBloom, 0.0f), 1.5f) * (1.0f - freeze);
        selfFeedbackGain = s.cavornDecay * 0.85f * (1.0f - freeze);
    }
    else
    {
        feedGain = 0.0f;
        selfFeedbackGain = 0.0f;
    }
}

} // namespace cavorn::dsp
