#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// What the reference-engine tests share: the signals both engines hear and the
// check that one render stays within -90 dB of the other's peak.
namespace talvane::test
{
using Channels = std::vector<std::vector<float>>;

enum class ReferenceSignal
{
    noise,
    sines,
    impulses
};

inline const char* signalName (ReferenceSignal s)
{
    return s == ReferenceSignal::noise ? "noise" : (s == ReferenceSignal::sines ? "sines" : "impulses");
}

inline constexpr ReferenceSignal kReferenceSignals[] = { ReferenceSignal::noise, ReferenceSignal::sines,
                                                         ReferenceSignal::impulses };

// Two channels of `samples`: uniform noise at ±amplitude; two sines per channel
// (a low one and a high one, a little apart between the channels, swelling
// from silence to the amplitude over the first half); or impulses with a
// sign change a third of the way in and a burst of them at two thirds.
inline Channels referenceSignal (ReferenceSignal kind, double rate, int samples, float amplitude = 0.5f)
{
    Channels x (2, std::vector<float> ((size_t)samples, 0.0f));
    if (kind == ReferenceSignal::noise)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
        for (int i = 0; i < samples; ++i)
            for (auto& channel : x)
                channel[(size_t)i] = uniform (random);
    }
    else if (kind == ReferenceSignal::sines)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
            {
                const double t = i / rate;
                const double swell = std::min (1.0, 2.0 * i / (double)samples);
                x[(size_t)c][(size_t)i] = (float)(amplitude * swell *
                                                  (0.6 * std::sin (6.283185307179586 * (97.0 + 13.0 * c) * t) +
                                                   0.4 * std::sin (6.283185307179586 * (3100.0 + 170.0 * c) * t)));
            }
    }
    else
    {
        x[0][0] = amplitude * 2.0f;
        x[1][0] = amplitude * 1.2f;
        x[0][(size_t)(samples / 3)] = -amplitude * 1.6f;
        for (int k = 0; k < 8; ++k)
            x[(size_t)(k % 2)][(size_t)(2 * samples / 3 + 41 * k)] = (k % 3 == 0 ? -amplitude : amplitude);
    }
    return x;
}

// Passes when every sample of `actual` lies within -90 dB of `expected`'s peak
// (a NaN counts as the worst); the message names the worst sample.
inline ::testing::AssertionResult within90DbOf (const Channels& expected, const Channels& actual)
{
    float peak = 0.0f, error = 0.0f;
    size_t worst = 0, worstChannel = 0;
    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
        {
            peak = std::max (peak, std::abs (expected[c][i]));
            const float e = std::abs (expected[c][i] - actual[c][i]);
            if (!(e <= error))
            {
                error = std::isfinite (e) ? e : 1.0e30f;
                worst = i;
                worstChannel = c;
            }
        }
    if (peak > 0.0f && error <= peak * 3.1623e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "peak " << peak << ", difference "
                                         << 20.0 * std::log10 (std::max (error, 1.0e-30f) / peak) << " dB at sample "
                                         << worst << " of channel " << worstChannel;
}

// A test parameter's name from a scenario's: letters and digits, the rest as '_'.
inline std::string scenarioTestName (std::string name)
{
    for (auto& c : name)
        if (!std::isalnum ((unsigned char)c))
            c = '_';
    return name;
}
} // namespace talvane::test
