/*
 * Saturates a stereo block: gain in, one of four curves, level compensation and dry/wet mix for
 * each sample, then a tone shelf. process may run shapeSample at 2x or 4x the rate, while the
 * shelf runs at the base rate after downsampling. prepare must come first with the largest block
 * size, as it designs the filters and sizes both oversamplers.
 */
#include "products/vesk/engine/EffectStages.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> saturationOversampler (int stages, int maximumBlock)
{
    // stages is an exponent of two: 1 gives 2x, 2 gives 4x. The last false leaves the latency
    // fractional rather than padding it to whole samples.
    auto o = std::make_unique<juce::dsp::Oversampling<float>> (
        2, (size_t)stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    o->initProcessing ((size_t)maximumBlock);
    o->reset();
    return o;
}

// Q of the second-order sections of sixth- and fourth-order Butterworth filters.
constexpr double kButterworth6[] = { 0.5176, 0.7071, 1.9319 };
constexpr double kButterworth4[] = { 0.5412, 1.3066 };
} // namespace

float padeTanh (float x) noexcept
{
    const float a = std::clamp (x, -4.97f, 4.97f);
    // The rational curve reaches 1 at x = 3 (36 × 3 / 108) and rises past it, so the outer clamp
    // holds larger inputs at ±1.
    return std::clamp ((a * a + 27.0f) * a / (9.0f * a * a + 27.0f), -1.0f, 1.0f);
}

void SaturationStage::prepare (double sampleRate, int maximumBlock)
{
    rate = sampleRate;
    // The Tape filters keep these base-rate coefficients when the stage runs oversampled.
    for (auto& t : tape)
    {
        for (int k = 0; k < 3; ++k)
        {
            talvane::dsp::designLowPass (t.low[k], sampleRate, 300.0, kButterworth6[k]);
            talvane::dsp::designHighPass (t.bandHigh[k], sampleRate, 1350.0, kButterworth6[k]);
            t.low[k].clearState();
            t.bandHigh[k].clearState();
        }
        for (int k = 0; k < 2; ++k)
        {
            talvane::dsp::designLowPass (t.bandLow[k], sampleRate, 5500.0, kButterworth4[k]);
            t.bandLow[k].clearState();
        }
        t.slowState = 0.0f;
    }
    // A 10 Hz one-pole for the slow level in shapeSample, also fixed at the base rate: run at 4x,
    // its corner moves to about 40 Hz.
    const double g = std::tan (juce::MathConstants<double>::pi * 10.0 / sampleRate);
    slowCoefficient = (float)(g / (1.0 + g));
    oversampler2x = saturationOversampler (1, maximumBlock);
    oversampler4x = saturationOversampler (2, maximumBlock);
    for (auto& t : tone)
    {
        t.setIdentity();
        t.clearState();
    }
}

float SaturationStage::shapeSample (float x, float drive, float mix, bool blend, int type,
                                    TapeChannel& t) const noexcept
{
    const float in = drive * x;
    float y;
    if (type == 0)
    {
        float l = in;
        for (auto& b : t.low)
            l = b.process (l);
        float h = in;
        for (auto& b : t.bandHigh)
            h = b.process (h);
        for (auto& b : t.bandLow)
            h = b.process (h);
        const float u = 2.2f * l;
        const float e = padeTanh (u) * u;
        const float energy = 0.175f * e * e + 0.825f * e;
        // slow follows energy, and subtracting it below takes out the steady offset that the
        // never-negative energy would add to the output.
        const float v = (energy - t.slowState) * slowCoefficient;
        const float slow = t.slowState + v;
        t.slowState = slow + v;
        const float w = 2.6f * h;
        // Only the curve's departure from a straight line is added, so quiet input passes almost
        // unchanged.
        y = in + 0.8f * (0.03f * (0.0875f * (padeTanh (1.7f * w) - 1.7f * w) + 0.75f * (padeTanh (w) - w)) +
                         0.02f * (energy - slow));
    }
    else if (type == 1)
    {
        // The bias makes the curve lopsided; 0.54 × 0.15 = 0.081, so the subtraction brings
        // silence back to 0.
        y = (std::tanh (0.54f * (std::clamp (in, -8.0f, 8.0f) + 0.15f)) - std::tanh (0.081f)) / 0.54f;
    }
    else if (type == 2)
    {
        y = std::sin (in * juce::MathConstants<float>::halfPi);
    }
    else
    {
        y = std::round (in * 24.0f) / 24.0f; // halves away from zero
    }

    // Level is cut only once drive passes about 1.67: 20 dB is a drive of 10 and divides by 6.
    float out = y / std::max (1.0f, 0.6f * drive);
    // x has been through the same upsampling as out, so the dry and wet parts are not set apart by
    // its delay.
    if (blend)
        out = x + mix * (out - x);
    return out;
}

void SaturationStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    const float drive = std::pow (10.0f, s.satDrive / 20.0f);
    const float mix = std::clamp (s.satMix, 0.0f, 1.0f);
    const bool blend = !s.satMixLegacy && mix < 1.0f;
    const int type = std::max (s.satType, 0);

    float* io[2] = { left, right };
    juce::dsp::AudioBlock<float> block (io, 2, (size_t)n);
    juce::dsp::Oversampling<float>* oversampler = nullptr;
    if (s.quality == 1)
        oversampler = oversampler2x.get();
    else if (s.quality >= 2)
        oversampler = oversampler4x.get();

    auto run = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;
    for (size_t c = 0; c < 2; ++c)
    {
        float* x = run.getChannelPointer (c);
        for (size_t i = 0; i < run.getNumSamples(); ++i)
            x[i] = shapeSample (x[i], drive, mix, blend, type, tape[c]);
    }
    if (oversampler != nullptr)
        oversampler->processSamplesDown (block);

    if (s.satTone != 0.0f)
        for (int c = 0; c < 2; ++c)
        {
            talvane::dsp::designShelf (tone[c], rate, 2000.0f, 6.0f * s.satTone, false);
            for (int i = 0; i < n; ++i)
                io[c][i] = tone[c].process (io[c][i]);
        }
}
} // namespace vesk::fx
