/*
 * Distorts a stereo sub-block in place: process keeps a dry copy, raises the sample rate, sends
 * each channel through shape, comes back down, then applies the DC blocker, tone, low keep, mix
 * and output gain sample by sample. Filter memories, the bias envelope and the shaper's last input
 * live in the per-channel state, so one sub-block carries on where the last ended. prepare must
 * run first, since it fetches the curves and builds both oversamplers; until then process leaves
 * the audio as it is.
 */
#include "products/vesk/engine/DriveStage.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> voiceOversampler (int stages)
{
    // Each stage doubles the rate, so 1 stage gives 2× and 2 stages give 4×.
    auto o = std::make_unique<juce::dsp::Oversampling<float>> (
        2, (size_t)stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    o->initProcessing ((size_t)DriveStage::maxBlock);
    return o;
}
} // namespace

void DriveStage::prepare (double rate)
{
    sampleRate = rate;
    curves = &driveCurves();
    oversampler2x = voiceOversampler (1);
    oversampler4x = voiceOversampler (2);
    const juce::dsp::ProcessSpec spec{ rate, (juce::uint32)maxBlock, 2 };
    for (auto* crossover : { &dryCrossover, &wetCrossover })
    {
        crossover->setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        crossover->prepare (spec);
    }
    reset();
}

void DriveStage::reset() noexcept
{
    if (oversampler2x != nullptr)
        oversampler2x->reset();
    if (oversampler4x != nullptr)
        oversampler4x->reset();
    dryCrossover.reset();
    wetCrossover.reset();
    channel[0] = channel[1] = {};
}

void DriveStage::shape (float* x, int count, Channel& c, const DriveParams& d, double release) const noexcept
{
    const auto& set = *curves;
    // Decibels to linear gain: 6 dB gives about 1.995, and the 36 dB ceiling about 63.1.
    const double gain = std::pow (10.0, std::clamp ((double)d.drive, 0.0, 36.0) / 20.0);
    const double b0 = std::clamp ((double)d.bias, 0.0, 1.0);
    const auto& tanhCurve = set.curves[0];
    const auto& hardCurve = set.curves[1];
    double p = c.previousInput;
    double envelope = c.envelope;

    for (int j = 0; j < count; ++j)
    {
        const double in = x[j];
        // Peak follower: it jumps to a louder sample at once and otherwise decays by the release
        // factor. It tracks the input before the drive gain, which the bias line multiplies in.
        envelope = std::abs (in) > envelope ? std::abs (in) : envelope * release;
        const double u = (double)(float)(x[j] * (float)gain);
        const double bias = b0 * gain * envelope;
        double y;
        switch (d.type)
        {
        case 1:
        {
            const double cb = 0.45 * bias;
            // The offset goes on both the current and the previous input, so the step between them
            // stays that of the signal alone. Subtracting the curve's value at the offset brings
            // silence back to zero. With bias 0.5, gain 2 and envelope 0.8, bias is 0.8 and cb is
            // 0.36.
            y = tanhCurve.antialiased (u + cb, p + cb) - std::tanh (cb);
            break;
        }
        case 2:
            y = hardCurve.antialiased (u, p);
            break;
        case 3:
            y = set.curves[2].antialiased (u, p);
            break;
        case 4:
        {
            const double cb = 0.8 * bias;
            y = hardCurve.antialiased (u + cb, p + cb) - (double)hardClipCurve ((float)cb);
            break;
        }
        case 5:
            // Here the bias sets the level of one of two summed curves instead of shifting the
            // input; at bias 0 only curve 3 is left.
            y = set.curves[4].antialiased (u, p) * b0 * 0.9 + set.curves[3].antialiased (u, p) * 2.5;
            break;
        default:
            y = tanhCurve.antialiased (u, p);
            break;
        }
        x[j] = (float)y;
        p = u;
    }
    // The scaled input without any offset is kept, because each case adds its own.
    c.previousInput = p;
    c.envelope = envelope;
}

void DriveStage::process (float* left, float* right, int n, const DriveParams& d, int quality) noexcept
{
    if (curves == nullptr || n < 1)
        return;
    // The dry copy and the oversamplers hold maxBlock samples, so anything past the first 32 is
    // left unprocessed.
    n = std::min (n, maxBlock);

    float dry[2][maxBlock];
    std::copy (left, left + n, dry[0]);
    std::copy (right, right + n, dry[1]);

    auto& oversampler = quality >= 2 ? *oversampler4x : *oversampler2x;
    float* io[2] = { left, right };
    juce::dsp::AudioBlock<float> block (io, 2, (size_t)n);
    auto up = oversampler.processSamplesUp (block);
    const int count = (int)up.getNumSamples();
    lastFactor = count / n;
    // Per-sample decay for a 60 ms time constant, counted at the raised rate: 2× at 48 kHz gives
    // 5760 samples. Using count / n keeps the time the same at 4×.
    const double release = std::exp (-1.0 / ((double)count / n * sampleRate * 0.06));
    for (int c = 0; c < 2; ++c)
        shape (up.getChannelPointer ((size_t)c), count, channel[c], d, release);
    oversampler.processSamplesDown (block);

    constexpr double twoPi = 6.283185307179586;
    const double dcPole = 1.0 - twoPi * 8.0 / sampleRate;
    const double tone = std::clamp ((double)d.tone, -1.0, 1.0);
    const double shelfPole = std::exp (-twoPi * 1500.0 / sampleRate);
    const double shelfGain = std::pow (10.0, 6.0 * tone / 20.0);
    // Only negative tone uses this low-pass: it closes from 18 kHz near 0 to about 350 Hz at -1,
    // and 0.45 of the sample rate keeps the tangent below finite.
    const double cutoff = std::min (0.45 * sampleRate, 18000.0 * std::pow (0.0194444, -tone));
    const double g = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    const double k = std::sqrt (2.0);
    const double h = 1.0 / (1.0 + g * (g + k));

    const bool keepLows = d.lowKeep >= 20.0f;
    if (keepLows)
    {
        const float f = std::min (d.lowKeep, 400.0f);
        if (f != lowKeepHz)
        {
            dryCrossover.setCutoffFrequency (f);
            wetCrossover.setCutoffFrequency (f);
            lowKeepHz = f;
        }
    }
    const double mix = std::clamp ((double)d.mix, 0.0, 1.0);
    const double outGain = d.outputGain <= -100.0f ? 0.0 : std::pow (10.0, (double)d.outputGain / 20.0);

    for (int c = 0; c < 2; ++c)
    {
        auto& s = channel[c];
        float* x = io[c];
        for (int j = 0; j < n; ++j)
        {
            const double w = x[j];
            double y = w - s.x1 + dcPole * s.y1;
            s.x1 = w;
            s.y1 = y;

            if (tone > 0.0)
            {
                s.toneLowpass += (1.0 - shelfPole) * (y - s.toneLowpass);
                // Only what the one-pole low-pass leaves behind is scaled, by up to 6 dB at tone
                // 1, so the lows pass unchanged.
                y = s.toneLowpass + (y - s.toneLowpass) * shelfGain;
            }
            else if (tone < 0.0)
            {
                // State-variable low-pass with trapezoidal integrators; s1 and s2 carry its
                // memory, and k at the square root of 2 gives the Butterworth response.
                const double band = h * (s.s1 + g * (y - s.s2));
                const double low = s.s2 + g * band;
                s.s1 = 2.0 * band - s.s1;
                s.s2 = 2.0 * low - s.s2;
                y = low;
            }

            double z = y;
            if (keepLows)
            {
                float wetLow, wetHigh, dryLow, dryHigh;
                wetCrossover.processSample (c, (float)y, wetLow, wetHigh);
                dryCrossover.processSample (c, dry[c][j], dryLow, dryHigh);
                // Both crossovers share one cutoff, so the dry lows fill the band taken out of the
                // wet signal.
                z = (double)wetHigh + (double)dryLow;
            }
            x[j] = (float)(((z - dry[c][j]) * mix + dry[c][j]) * outGain);
        }
    }
}
} // namespace vesk
