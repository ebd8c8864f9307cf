#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace marrish::test
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 48000.0;
constexpr double kDecimatedRate = 6000.0; // the pitch tracker's rate at 48 kHz

inline float sineAt (double freq, double rate, int index, float amplitude = 1.0f)
{
    return amplitude * (float)std::sin (kTwoPi * freq * index / rate);
}

// A stereo buffer with the same tone in both channels.
inline juce::AudioBuffer<float> toneBuffer (double freq, double rate, int numSamples, float amplitude = 0.5f,
                                            int numChannels = 2)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            b.setSample (c, i, sineAt (freq, rate, i, amplitude));
    return b;
}

// Upward zero crossings of a channel from `from` on, as fractional sample positions.
inline std::vector<double> upwardCrossings (const float* x, int from, int to)
{
    std::vector<double> crossings;
    for (int i = std::max (from, 1); i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back (i - 1 + (double)x[i - 1] / (double)(x[i - 1] - x[i]));
    return crossings;
}

// Frequency from the spacing of upward zero crossings between two sample positions.
inline double crossingFrequency (const float* x, int from, int to, double rate)
{
    const auto c = upwardCrossings (x, from, to);
    if (c.size() < 2)
        return 0.0;
    return rate * (double)(c.size() - 1) / (c.back() - c.front());
}
} // namespace marrish::test
