#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>

namespace vorrel::test
{
inline float sineAt (double hz, double rate, int index, float amplitude)
{
    return amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * hz * index / rate);
}

// The peak magnitude of a channel between two sample positions.
inline float peakBetween (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    return b.getMagnitude (channel, from, to - from);
}

// Fills channel c of a buffer, sample i counted from `offset`.
inline void fill (juce::AudioBuffer<float>& b, int offset, const std::function<float (int c, int i)>& value)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, value (c, offset + i));
}
} // namespace vorrel::test
