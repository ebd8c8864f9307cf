/*
 * Turns runs of samples into smoothed dB levels on a logarithmic frequency scale. Both entry
 * points append to a channel's pending samples and finish in analyse, which uses them up half a
 * window at a time and leaves the rest for the next call. Pending samples and levels belong to the
 * channel, while the transform buffers and the bin spans are shared by all channels, so calls must
 * not overlap.
 */
#include "products/brisund/ui/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace mbcui
{
namespace
{
constexpr int readChunk = 1024;
constexpr int reservedSamples = 16384;
} // namespace

SpectrumAnalyser::Channel::Channel()
{
    samples.reserve (reservedSamples);
    levels.fill (floorDb);
}

// The transform leaves fftSize / 2 + 1 pairs of real and imaginary parts, 2049 pairs or 4098
// floats, hence the two extra.
SpectrumAnalyser::SpectrumAnalyser() : fftBuffer ((size_t)(fftSize + 2), 0.0f), power ((size_t)(fftSize / 2 + 1)) {}

float SpectrumAnalyser::binEdgeHz (int bin)
{
    // Equal steps in bin are equal frequency ratios: bin 96, halfway, gives 20 * sqrt (1000),
    // about 632 Hz.
    return 20.0f * std::pow (1000.0f, (float)bin / (float)numBins);
}

float SpectrumAnalyser::tiltGain (float centreHz)
{
    return std::pow (10.0f, 4.5f * std::log2 (centreHz / 1000.0f) / 20.0f);
}

float SpectrumAnalyser::pull (talvane::dsp::SpscFifo<float>& fifo, Channel& channel, double sampleRate)
{
    float chunk[readChunk];
    for (;;)
    {
        const int n = fifo.pop (chunk, readChunk);
        if (n <= 0)
            break;
        channel.samples.insert (channel.samples.end(), chunk, chunk + n);
    }
    return analyse (channel, sampleRate);
}

float SpectrumAnalyser::add (const float* samples, int count, Channel& channel, double sampleRate)
{
    channel.samples.insert (channel.samples.end(), samples, samples + std::max (count, 0));
    return analyse (channel, sampleRate);
}

void SpectrumAnalyser::placeBins (double rate)
{
    const double binWidth = rate / fftSize;
    for (int i = 0; i < numBins; ++i)
    {
        const float low = binEdgeHz (i), high = binEdgeHz (i + 1);
        auto& span = spans[(size_t)i];
        // Starting at 1 leaves out DC, and the upper limit leaves out the Nyquist bin. At 48 kHz a
        // transform bin is about 11.7 Hz wide, so display bin 0 (20 to 20.7 Hz) reads transform
        // bin 1 alone, as do its neighbours. Keeping last at or above first gives every span at
        // least one bin.
        span.first = juce::jlimit (1, fftSize / 2 - 1, (int)(low / binWidth));
        span.last = std::max (span.first, std::min ((int)(high / binWidth), fftSize / 2 - 1));
        span.tilt = tiltGain (std::sqrt (low * high));
    }
    spansRate = rate;
}

float SpectrumAnalyser::analyse (Channel& channel, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    float motion = 0.0f;

    while ((int)channel.samples.size() >= fftSize)
    {
        if (rate != spansRate)
            placeBins (rate);
        // Windowing and transform overwrite their buffer, so they work on a copy: the second half
        // of these samples is needed again by the next transform.
        std::copy (channel.samples.begin(), channel.samples.begin() + fftSize, fftBuffer.begin());
        window.multiplyWithWindowingTable (fftBuffer.data(), (size_t)fftSize);
        fft.forward (fftBuffer.data());
        // Bins 0 .. fftSize / 2; the j-th reads 2j and 2j + 1.
        for (int j = 0; j <= fftSize / 2; ++j)
        {
            const double re = fftBuffer[(size_t)(2 * j)], im = fftBuffer[(size_t)(2 * j + 1)];
            power[(size_t)j] = re * re + im * im;
        }
        ++transforms;

        for (int i = 0; i < numBins; ++i)
        {
            const auto& span = spans[(size_t)i];
            double largest = 0.0;
            for (int j = span.first; j <= span.last; ++j)
                largest = std::max (largest, power[(size_t)j]);
            const float magnitude = (float)std::sqrt (largest);

            const float product = magnitude / 1024.0f * span.tilt;
            // The test keeps zero out of the logarithm; silence gives the floor.
            const float level = product > 0.0f ? std::max (20.0f * std::log10 (product), floorDb) : floorDb;

            float& shown = channel.levels[(size_t)i];
            const float before = shown;
            // A rise covers 70 % of the gap, a fall 15 %: from -60 towards -20 dB the first step
            // reaches -32, and from -20 towards -60 only -26. The steps count transforms, not
            // time.
            shown += (level - shown) * (level > shown ? 0.7f : 0.15f);
            motion = std::max (motion, std::abs (shown - before));
        }

        channel.samples.erase (channel.samples.begin(), channel.samples.begin() + hop);
    }
    return motion;
}
} // namespace mbcui
