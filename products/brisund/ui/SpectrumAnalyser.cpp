#include "products/brisund/ui/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>
#include <complex>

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

SpectrumAnalyser::SpectrumAnalyser() : fftBuffer ((size_t)(fftSize + 2), 0.0f) {}

float SpectrumAnalyser::binEdgeHz (int bin)
{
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

float SpectrumAnalyser::analyse (Channel& channel, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double binWidth = rate / fftSize;
    float motion = 0.0f;

    while ((int)channel.samples.size() >= fftSize)
    {
        std::copy (channel.samples.begin(), channel.samples.begin() + fftSize, fftBuffer.begin());
        window.multiplyWithWindowingTable (fftBuffer.data(), (size_t)fftSize);
        fft.forward (fftBuffer.data());
        // Each bin's magnitude in place of its pair (bins 0 .. fftSize / 2; the j-th reads 2j and 2j + 1).
        for (int j = 0; j <= fftSize / 2; ++j)
            fftBuffer[(size_t)j] =
                std::abs (std::complex<float> (fftBuffer[(size_t)(2 * j)], fftBuffer[(size_t)(2 * j + 1)]));
        ++transforms;

        for (int i = 0; i < numBins; ++i)
        {
            const float low = binEdgeHz (i), high = binEdgeHz (i + 1);
            const int j0 = juce::jlimit (1, fftSize / 2 - 1, (int)(low / binWidth));
            const int j1 = std::max (j0, std::min ((int)(high / binWidth), fftSize / 2 - 1));
            float magnitude = 0.0f;
            for (int j = j0; j <= j1; ++j)
                magnitude = std::max (magnitude, fftBuffer[(size_t)j]);

            const float product = magnitude / 1024.0f * tiltGain (std::sqrt (low * high));
            const float level = product > 0.0f ? std::max (20.0f * std::log10 (product), floorDb) : floorDb;

            float& shown = channel.levels[(size_t)i];
            const float before = shown;
            shown += (level - shown) * (level > shown ? 0.7f : 0.15f);
            motion = std::max (motion, std::abs (shown - before));
        }

        channel.samples.erase (channel.samples.begin(), channel.samples.begin() + hop);
    }
    return motion;
}
} // namespace mbcui
