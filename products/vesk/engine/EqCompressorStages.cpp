/*
 * Three-band equalising, compression and stereo utility processing for an effects rack, done in
 * place on a left and a right buffer. prepare must run before process, since it stores the sample
 * rate used for the coefficients and clears the history. The equaliser glides its settings per
 * block and redesigns biquads run in series; the compressor follows levels in decibels, over the
 * full band or in three split bands, and turns them into gains. Filter states and envelopes carry
 * over from one block to the next.
 */
#include "products/vesk/engine/EffectStages.h"

#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
constexpr int kSteepestCut = 4; // 96 dB/oct: its first section has the damping 2·cos(π/32)

inline float rackDecibelsToGain (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

// The detector level of a stereo frame in dB, never below −100.
inline float peakDecibels (float l, float r) noexcept
{
    const float peak = std::max (std::abs (l), std::abs (r));
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}

// The coefficient is the share of the old envelope that is kept, so values near 1 move slowly.
// From −40 dB towards −20 dB with an attack of 0.9 the result is −2 − 36 = −38 dB.
inline float follow (float envelope, float level, float attack, float release) noexcept
{
    const float a = level > envelope ? attack : release;
    return level * (1.0f - a) + envelope * a;
}
} // namespace

// The order of raw is b0, b1, b2, a0, a1, a2. An a0 of zero yields all-zero coefficients instead
// of infinities, and the filter states stay untouched so that coefficients can change while sound
// runs.
void StereoBiquad::setCoefficients (const std::array<float, 6>& raw) noexcept
{
    const float a0 = raw[3];
    const float scale = a0 != 0.0f ? 1.0f / a0 : 0.0f;
    for (auto* b : { &left, &right })
    {
        b->b0 = raw[0] * scale;
        b->b1 = raw[1] * scale;
        b->b2 = raw[2] * scale;
        b->a1 = raw[4] * scale;
        b->a2 = raw[5] * scale;
    }
}

void StereoBiquad::reset() noexcept
{
    left.clearState();
    right.clearState();
}

std::array<float, 6> makeEqBandCoefficients (int type, double frequency, float gainDb, float q,
                                             double sampleRate) noexcept
{
    return talvane::dsp::makeEqBandCoefficients (type, frequency, gainDb, q, kSteepestCut, 0, sampleRate);
}

void EqStage::prepare (double sampleRate)
{
    rate = sampleRate;
    for (auto& band : bands)
    {
        band.left.setIdentity();
        band.right.setIdentity();
        band.reset();
    }
    started = false;
}

void EqStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    const float targets[5] = { s.eqLowGain, s.eqMidGain, s.eqMidFreq, s.eqHighGain, s.eqTilt };
    if (!started)
    {
        std::copy (targets, targets + 5, smoothed);
        started = true;
    }
    // The step follows the block length, which keeps the glide at a 60 ms time constant: 480
    // samples at 48 kHz give 1 − exp(−1/6) ≈ 0.154, the same as two blocks of 240.
    const auto a = (float)(1.0 - std::exp (-n / (rate * 0.06)));
    for (int i = 0; i < 5; ++i)
        smoothed[i] += (targets[i] - smoothed[i]) * a;

    const float tilt = smoothed[4];
    bands[0].setCoefficients (makeEqBandCoefficients (1, 120.0, smoothed[0] - 3.0f * tilt, 0.71f, rate));
    bands[1].setCoefficients (makeEqBandCoefficients (0, smoothed[2], smoothed[1], 0.9f, rate));
    bands[2].setCoefficients (makeEqBandCoefficients (2, 6000.0, smoothed[3] + 3.0f * tilt, 0.71f, rate));

    for (int i = 0; i < n; ++i)
    {
        float l = left[i], r = right[i];
        for (auto& band : bands)
        {
            l = band.left.process (l);
            r = band.right.process (r);
        }
        left[i] = l;
        right[i] = r;
    }
}

// The band buffers hold maximumBlock samples, so a three-band process call must not pass a larger
// n. Envelopes start at the detector's −100 dB floor, as if after silence.
void CompressorStage::prepare (double sampleRate, int maximumBlock)
{
    rate = sampleRate;
    envelope = -100.0f;
    std::fill (std::begin (bandEnvelope), std::end (bandEnvelope), -100.0f);
    for (auto& buffer : bandBuffers)
    {
        buffer.setSize (2, maximumBlock);
        buffer.clear();
    }

    const juce::dsp::ProcessSpec spec{ sampleRate, (juce::uint32)maximumBlock, 2 };
    const struct
    {
        juce::dsp::LinkwitzRileyFilter<float>* filter;
        juce::dsp::LinkwitzRileyFilterType type;
        float frequency;
    } crossovers[] = { { &lowPass120, juce::dsp::LinkwitzRileyFilterType::lowpass, 120.0f },
                       { &highPass120, juce::dsp::LinkwitzRileyFilterType::highpass, 120.0f },
                       { &lowPass2500, juce::dsp::LinkwitzRileyFilterType::lowpass, 2500.0f },
                       { &highPass2500, juce::dsp::LinkwitzRileyFilterType::highpass, 2500.0f },
                       { &allPass2500, juce::dsp::LinkwitzRileyFilterType::allpass, 2500.0f } };
    for (const auto& c : crossovers)
    {
        // The cutoff coefficients depend on the sample rate, so prepare has to come before
        // setCutoffFrequency.
        c.filter->setType (c.type);
        c.filter->prepare (spec);
        c.filter->setCutoffFrequency (c.frequency);
        c.filter->reset();
    }
}

void CompressorStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    // Times are in milliseconds, with floors that keep the divisor above zero. An attack of 10 ms
    // at 48 kHz gives exp(−1/480) ≈ 0.9979 per sample.
    const auto attack = (float)std::exp (-1.0 / (std::max (s.cmpAttack, 0.1f) * 0.001 * rate));
    const auto release = (float)std::exp (-1.0 / (std::max (s.cmpRelease, 1.0f) * 0.001 * rate));
    if (s.cmpMode == 1)
        triband (left, right, n, s, attack, release);
    else
        single (left, right, n, s, attack, release);
}

void CompressorStage::single (float* left, float* right, int n, const EffectSettings& s, float attack,
                              float release) noexcept
{
    // A ratio of 4 gives a slope of 0.75, so 12 dB over the threshold is cut by 9 dB. The floor
    // keeps ratios below 1 from turning the cut into a boost.
    const float slope = 1.0f - 1.0f / std::max (s.cmpRatio, 1.0001f);
    const float mix = s.cmpMix;
    for (int i = 0; i < n; ++i)
    {
        envelope = follow (envelope, peakDecibels (left[i], right[i]), attack, release);
        const float d = envelope - s.cmpThreshold;
        float gainDb = 0.0f;
        // The pieces join without a step: at d = 3 the parabola gives 36/12 = 3, the same as the
        // straight line, and at d = −3 it gives 0.
        if (d > 3.0f)
            gainDb = -slope * d;
        else if (d >= -3.0f)
            gainDb = -slope * (d + 3.0f) * (d + 3.0f) / 12.0f; // the 6 dB soft knee
        const float g = rackDecibelsToGain (gainDb) * mix + (1.0f - mix);
        left[i] *= g;
        right[i] *= g;
    }
}

void CompressorStage::triband (float* left, float* right, int n, const EffectSettings& s, float attack,
                               float release) noexcept
{
    float* io[2] = { left, right };
    for (int c = 0; c < 2; ++c)
    {
        float* low = bandBuffers[0].getWritePointer (c);
        float* mid = bandBuffers[1].getWritePointer (c);
        float* high = bandBuffers[2].getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            const float x = io[c][i];
            // Mid and high together sum to an all-pass response at 2500 Hz. The low band needs the
            // same phase shift, or the three would not add up to a flat level again.
            low[i] = allPass2500.processSample (c, lowPass120.processSample (c, x));
            const float upper = highPass120.processSample (c, x);
            mid[i] = lowPass2500.processSample (c, upper);
            high[i] = highPass2500.processSample (c, upper);
        }
    }

    for (int b = 0; b < 3; ++b)
    {
        float* l = bandBuffers[b].getWritePointer (0);
        float* r = bandBuffers[b].getWritePointer (1);
        const float threshold = s.cmpThreshold + 3.0f * (float)b;
        for (int i = 0; i < n; ++i)
        {
            bandEnvelope[b] = follow (bandEnvelope[b], peakDecibels (l[i], r[i]), attack, release);
            const float d = bandEnvelope[b] - threshold;
            // Above the threshold 8 dB of excess becomes a 6 dB cut at full amount. Below it 10 dB
            // of gap becomes a 6 dB lift, and from 40 dB of gap on the lift stays at 24 dB, which
            // bounds the boost given to near-silence.
            const float gainDb = d > 0.0f ? -0.75f * d * s.cmpDownAmt : std::min (0.6f * -d, 24.0f) * s.cmpUpAmt;
            const float g = rackDecibelsToGain (gainDb);
            l[i] *= g;
            r[i] *= g;
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        const float* low = bandBuffers[0].getReadPointer (c);
        const float* mid = bandBuffers[1].getReadPointer (c);
        const float* high = bandBuffers[2].getReadPointer (c);
        for (int i = 0; i < n; ++i)
            io[c][i] += (low[i] + mid[i] + high[i] - io[c][i]) * s.cmpMix;
    }
}

void UtilityStage::prepare (double sampleRate)
{
    rate = sampleRate;
    std::fill (std::begin (previousInput), std::end (previousInput), 0.0f);
    std::fill (std::begin (previousOutput), std::end (previousOutput), 0.0f);
}

void UtilityStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    const float gain = rackDecibelsToGain (s.utlGain);
    // This is a balance control: it turns down the opposite side and never boosts. A pan of 0.25
    // gives 0.75 on the left and 1 on the right.
    const float leftFactor = s.utlPan > 0.0f ? 1.0f - s.utlPan : 1.0f;
    const float rightFactor = s.utlPan < 0.0f ? 1.0f + s.utlPan : 1.0f;
    // Scaling with the rate keeps the blocker's corner frequency nearly constant. Both choices
    // agree at 48 kHz, where 240 / 48000 = 0.005; at 96 kHz the scaled value is 0.9975.
    const float dc = s.legacy10 ? 0.995f : (float)(1.0 - 240.0 / rate);
    for (int i = 0; i < n; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f;
        const float side = (left[i] - right[i]) * 0.5f * s.utlWidth;
        float out[2] = { (mid + side) * gain * leftFactor, (mid - side) * gain * rightFactor };
        if (s.utlDc)
            for (int c = 0; c < 2; ++c)
            {
                const float y = out[c] - previousInput[c] + dc * previousOutput[c];
                previousInput[c] = out[c];
                previousOutput[c] = y;
                out[c] = y;
            }
        left[i] = out[0];
        right[i] = out[1];
    }
}
} // namespace vesk::fx
