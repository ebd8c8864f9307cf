#pragma once

#include "shared/dsp/core/RealFft.h"
#include "shared/dsp/core/SpscFifo.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace mbcui
{
// The display's spectrum: samples drained from an analyser FIFO, one
// 4096-point Hann transform per 2048 new samples, folded onto 192
// logarithmic bins from 20 Hz to 20 kHz with a +4.5 dB per octave tilt about
// 1 kHz, and smoothed with a fast rise and a slow fall. Message thread.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hop = fftSize / 2;
    static constexpr int numBins = 192;
    static constexpr float floorDb = -60.0f;

    // One spectrum: its pending samples and its smoothed bin levels.
    struct Channel
    {
        Channel();

        std::vector<float> samples;
        std::array<float, numBins> levels;
    };

    SpectrumAnalyser();

    // Drains the FIFO into the channel and runs every transform its samples
    // allow. Returns the largest change of a bin level in dB.
    float pull (talvane::dsp::SpscFifo<float>& fifo, Channel& channel, double sampleRate);

    // The same for samples at hand.
    float add (const float* samples, int count, Channel& channel, double sampleRate);

    // Transforms run so far.
    int transformCount() const noexcept { return transforms; }

    // The bin's lower edge in Hz (bin numBins gives the top edge, 20 kHz).
    static float binEdgeHz (int bin);

    // The tilt of a bin centred at fc: +4.5 dB per octave about 1 kHz, as a gain.
    static float tiltGain (float centreHz);

private:
    float analyse (Channel& channel, double sampleRate);
    // The transform bins each display bin takes its largest magnitude from,
    // for this rate.
    void placeBins (double sampleRate);

    talvane::dsp::RealFft fft{ fftOrder };
    juce::dsp::WindowingFunction<float> window{ (size_t)fftSize, juce::dsp::WindowingFunction<float>::hann, true };
    std::vector<float> fftBuffer;
    // Each transform bin's squared magnitude, in double: its square root
    // rounded to float is the magnitude std::abs gives, and no larger for a
    // smaller square, so a display bin needs only the root of its largest.
    std::vector<double> power;
    struct BinSpan
    {
        int first = 0, last = 0;
        float tilt = 1.0f;
    };
    std::array<BinSpan, numBins> spans{};
    double spansRate = 0.0;
    int transforms = 0;
};
} // namespace mbcui
