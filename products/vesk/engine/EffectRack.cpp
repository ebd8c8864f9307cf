/*
 * Runs the master effects on one sub-block in place: process walks the slot order, hands each
 * enabled stage to runStage, then applies bass mono, the clipper and the soft clip in that fixed
 * order. The two clippers work at twice the sample rate through oversamplers that prepare builds,
 * each with its own filter memory. The last crossover cutoff and the soft clip's previous samples
 * are carried between calls, so a run of sub-blocks acts as one stream.
 */
#include "products/vesk/engine/EffectRack.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> outputOversampler (int maximumBlockSize)
{
    auto o = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    o->initProcessing ((size_t)maximumBlockSize);
    o->reset();
    return o;
}

// ln cosh (0.9 v).
double logCosh09 (double v) noexcept
{
    // Same value as the logarithm of cosh, but without computing cosh, which would overflow for
    // large v. At v = 0 the terms are 0 + ln 2 - ln 2 = 0.
    const double a = std::abs (0.9 * v);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942;
}
} // namespace

void EffectRack::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    maxBlock = std::max (1, maximumBlockSize);
    bassFilter.prepare ({ sampleRate, (juce::uint32)maxBlock, 2 });
    bassFilter.reset();
    // No clamped cutoff can equal -1, so the next bassMono call sets the filter again for the new
    // rate.
    lastBassMonoCutoff = -1.0f;
    clipOversampler = outputOversampler (maxBlock);
    softOversampler = outputOversampler (maxBlock);

    eq.prepare (sampleRate);
    compressor.prepare (sampleRate, maxBlock);
    saturation.prepare (sampleRate, maxBlock);
    chorus.prepare (sampleRate);
    phaser.prepare (sampleRate);
    flanger.prepare (sampleRate);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate, maxBlock);
    utility.prepare (sampleRate);
    softPrevious[0] = softPrevious[1] = 0.0;
    subBlocksRun = 0;
    lastSubBlockLength = 0;
}

void EffectRack::runStage (int kind, float* left, float* right, int n, const EffectSettings& s) noexcept
{
    switch (kind)
    {
    case eqKind:
        eq.process (left, right, n, s);
        break;
    case compressorKind:
        compressor.process (left, right, n, s);
        break;
    case saturationKind:
        saturation.process (left, right, n, s);
        break;
    case chorusKind:
        chorus.process (left, right, n, s);
        break;
    case phaserKind:
        phaser.process (left, right, n, s);
        break;
    case flangerKind:
        flanger.process (left, right, n, s);
        break;
    case delayKind:
        delay.process (left, right, n, s);
        break;
    case reverbKind:
        reverb.process (left, right, n, s);
        break;
    case utilityKind:
        utility.process (left, right, n, s);
        break;
    default:
        break;
    }
}

void EffectRack::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    ++subBlocksRun;
    lastSubBlockLength = n;

    for (int slot = 0; slot < 9; ++slot)
    {
        // The enabled flags are indexed by stage kind, not by slot. If slot 0 holds 2 and
        // enabled[2] is false, that slot is passed over; a number outside 0..8 is skipped before
        // it can index the array.
        const int kind = s.slotOrder[slot];
        if (kind >= 0 && kind <= 8 && s.enabled[kind])
            runStage (kind, left, right, n, s);
    }

    if (s.bassMonoHz >= 20.0f)
        bassMono (left, right, n, s.bassMonoHz);
    if (s.clipOn)
        clipper (left, right, n, s);
    if (s.softClipOn)
        softClip (left, right, n, s.modern);
}

void EffectRack::bassMono (float* left, float* right, int n, float hz) noexcept
{
    const float cutoff = std::clamp (hz, 20.0f, 500.0f);
    if (cutoff != lastBassMonoCutoff || std::isnan (cutoff) || std::isnan (lastBassMonoCutoff))
    {
        bassFilter.setCutoffFrequency (cutoff);
        lastBassMonoCutoff = cutoff;
    }
    for (int i = 0; i < n; ++i)
    {
        float lowL, highL, lowR, highR;
        bassFilter.processSample (0, left[i], lowL, highL);
        bassFilter.processSample (1, right[i], lowR, highR);
        // Both sides get the average of the lows and keep their own highs: lows of 0.4 and 0.2
        // become 0.3 on each side.
        const float mid = 0.5f * (lowL + lowR);
        left[i] = mid + highL;
        right[i] = mid + highR;
    }
}

void EffectRack::clipper (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    float* channels[2] = { left, right };
    if (clipOversampler != nullptr)
    {
        const float gain = std::pow (10.0f, std::clamp (s.clipDrive, 0.0f, 24.0f) / 20.0f);
        // Softness 0 gives exponent 32, a nearly hard corner; softness 1 gives 2, a wide round
        // knee. The default 0.3 gives 23.
        const float exponent = (1.0f - std::clamp (s.clipSoft, 0.0f, 1.0f)) * 30.0f + 2.0f;
        juce::dsp::AudioBlock<float> block (channels, 2, (size_t)n);
        auto up = clipOversampler->processSamplesUp (block);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
        {
            float* x = up.getChannelPointer (c);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
            {
                // In double: |u|^n overflows a float from |u| near 16 at the hardest knee.
                const double u = (double)(gain * x[i] / 0.966f);
                const double norm = std::pow (1.0 + std::pow (std::abs (u), (double)exponent), 1.0 / exponent);
                // Dividing by the norm keeps the result within 0.966: for u = 1 and exponent 2 the
                // norm is 1.414 and the output about 0.683. Should the power still overflow, the
                // sample takes the ceiling with its own sign instead of collapsing to zero.
                x[i] = std::isfinite (norm) ? (float)(0.966 * u / norm) : std::copysign (0.966f, (float)u);
            }
        }
        clipOversampler->processSamplesDown (block);
    }

    for (auto* x : channels)
        for (int i = 0; i < n; ++i)
        {
            // The down-sampling filter can overshoot the ceiling, so a second knee acts at the
            // base rate. Below 0.92 nothing changes; above it the slope starts at 1 and the level
            // closes in on 0.966, so 1.0 becomes about 0.963. This part runs even without an
            // oversampler.
            const float a = std::abs (x[i]);
            if (a > 0.92f)
                x[i] = std::copysign (0.92f + std::tanh ((a - 0.92f) / 0.046f) * 0.046f, x[i]);
        }
}

void EffectRack::softClip (float* left, float* right, int n, bool modern) noexcept
{
    float* channels[2] = { left, right };
    if (!modern || softOversampler == nullptr)
    {
        // The factor 1.1111112 undoes the 0.9 inside, so quiet signals pass at unit gain and loud
        // ones level off near 1.11.
        for (auto* x : channels)
            for (int i = 0; i < n; ++i)
                x[i] = std::tanh (0.9f * x[i]) * 1.1111112f;
        return;
    }

    juce::dsp::AudioBlock<float> block (channels, 2, (size_t)n);
    auto up = softOversampler->processSamplesUp (block);
    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        float* x = up.getChannelPointer (c);
        double p = softPrevious[c];
        for (size_t i = 0; i < up.getNumSamples(); ++i)
        {
            const double v = x[i];
            // Antiderivative anti-aliasing: the output is the mean of tanh (0.9 v) / 0.9 between
            // the last sample and this one, found from the difference of its integral, logCosh09 /
            // 0.81. When the two are within 1e-5 that quotient would be 0 / 0 or mostly rounding
            // error, so the curve is read at their midpoint instead.
            const double y = std::abs (v - p) > 1.0e-5 ? (logCosh09 (v) - logCosh09 (p)) / ((v - p) * 0.81)
                                                       : std::tanh (0.45 * (p + v)) / 0.9;
            p = v;
            x[i] = (float)y;
        }
        softPrevious[c] = p;
    }
    softOversampler->processSamplesDown (block);
}
} // namespace vesk::fx
