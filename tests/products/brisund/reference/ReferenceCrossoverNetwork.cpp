/*
 * Splits audio into six bands by peeling one band off the bottom at each crossover and passing the
 * rest upwards, then phase-corrects the lower bands. Frequencies are ordered and limited before
 * any filter sees them. prepare() has to come first: it stores the rate the limits depend on and
 * sizes the filters that split() runs.
 */
#include "tests/products/brisund/reference/ReferenceCrossoverNetwork.h"

#include <algorithm>

namespace brisundref
{
namespace
{
constexpr float kLowest = 20.0f;
constexpr float kHighest = 20000.0f;
constexpr float kSpacing = 20.0f;
constexpr double kNyquistShare = 0.45;
} // namespace

CrossoverNetwork::CrossoverNetwork()
{
    std::copy (std::begin (kCrossoverDefaults), std::end (kCrossoverDefaults), frequencies.begin());
}

CrossoverNetwork::Frequencies CrossoverNetwork::limitFrequencies (const Frequencies& requested, double rate)
{
    Frequencies f{};
    // Written as "not at least" so a NaN request takes the floor.
    float floor = kLowest;
    // The floor is applied before the 20 kHz limit and may exceed it: five requests of 20000
    // become 20000, 20020, 20040, 20060 and 20080.
    for (int i = 0; i < numCrossovers; ++i)
    {
        const float x = requested[(size_t)i];
        f[(size_t)i] = !(x >= floor) ? floor : std::min (x, kHighest);
        floor = f[(size_t)i] + kSpacing;
    }

    // Below about 44.6 kHz the top crossovers would come near Nyquist: they
    // step down from 0.45 x rate, keeping their order and spacing.
    const float top = (float)(rate * kNyquistShare);
    // Runs from the top down so that each ceiling lies 20 Hz below the next. At 22050 Hz the
    // ceilings are 9922.5, 9902.5, 9882.5 and so on; values already below theirs stay.
    for (int i = numCrossovers - 1; i >= 0; --i)
    {
        const float ceiling = top - kSpacing * (float)(numCrossovers - 1 - i);
        f[(size_t)i] = std::min (f[(size_t)i], ceiling);
        // Only rates below a few hundred hertz get here: stay positive and below Nyquist.
        if (!(f[(size_t)i] > 0.0f))
            f[(size_t)i] = top * (float)(i + 1) / (float)(numCrossovers + 1);
    }
    return f;
}

void CrossoverNetwork::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    for (int i = 0; i < numCrossovers; ++i)
    {
        lowpass[(size_t)i].prepare (spec);
        lowpass[(size_t)i].setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        highpass[(size_t)i].prepare (spec);
        highpass[(size_t)i].setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        for (auto& row : allpass)
        {
            row[(size_t)i].prepare (spec);
            row[(size_t)i].setType (juce::dsp::LinkwitzRileyFilterType::allpass);
        }
    }

    Frequencies defaults{};
    std::copy (std::begin (kCrossoverDefaults), std::end (kCrossoverDefaults), defaults.begin());
    // Needs sampleRate, stored above, for the limits.
    setFrequencies (defaults);
    reset();
}

void CrossoverNetwork::setFrequencies (const Frequencies& requested)
{
    frequencies = limitFrequencies (requested, sampleRate);

    for (int k = 0; k < numCrossovers; ++k)
    {
        const float f = frequencies[(size_t)k];
        lowpass[(size_t)k].setCutoffFrequency (f);
        highpass[(size_t)k].setCutoffFrequency (f);
        // Only the allpasses above the diagonal are tuned, as split() uses no others.
        for (int j = 0; j < k; ++j)
            allpass[(size_t)j][(size_t)k].setCutoffFrequency (f);
    }
}

void CrossoverNetwork::reset()
{
    for (int i = 0; i < numCrossovers; ++i)
    {
        lowpass[(size_t)i].reset();
        highpass[(size_t)i].reset();
        for (auto& row : allpass)
            row[(size_t)i].reset();
    }
}

void CrossoverNetwork::split (const float* const* input, int numChannels, juce::AudioBuffer<float>* bands, int n)
{
    // The filters keep one state per channel, so the channel index must stay within what prepare()
    // sized.
    const int channels = std::min (numChannels, 2);

    for (int c = 0; c < channels; ++c)
    {
        // Band 6 holds the remainder above each crossover as the split climbs.
        float* remainder = bands[numBands - 1].getWritePointer (c);
        std::copy (input[c], input[c] + n, remainder);

        for (int i = 0; i < numCrossovers; ++i)
        {
            auto& low = lowpass[(size_t)i];
            auto& high = highpass[(size_t)i];
            float* band = bands[i].getWritePointer (c);
            for (int s = 0; s < n; ++s)
            {
                // Both filters need the same input, so it is read before the high-pass result
                // overwrites it in place.
                const float x = remainder[s];
                band[s] = low.processSample (c, x);
                remainder[s] = high.processSample (c, x);
            }
            // Flushes tiny values left in the filter state, which would otherwise decay into slow
            // denormal arithmetic.
            low.snapToZero();
            high.snapToZero();
        }

        // Band 1 passes the allpasses of crossovers 2 to 5, band 4 only that of crossover 5. Bands
        // 5 and 6 need none: no crossover lies above the one that parts them.
        for (int b = 0; b < numCrossovers - 1; ++b)
        {
            float* band = bands[b].getWritePointer (c);
            for (int k = b + 1; k < numCrossovers; ++k)
            {
                auto& filter = allpass[(size_t)b][(size_t)k];
                for (int s = 0; s < n; ++s)
                    band[s] = filter.processSample (c, band[s]);
                filter.snapToZero();
            }
        }
    }
}
} // namespace brisundref
