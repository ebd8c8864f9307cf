#include "shared/dsp/core/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace realffttest
{
// The transform gives JUCE's real-only spectrum (bins 0..n/2, interleaved) to
// float rounding, and its inverse gives the input back.
TEST (RealFft, ForwardIsJucesRealSpectrumAndInverseGivesTheInputBack)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const int order : { 3, 4, 5, 8, 12, 13 })
    {
        const int n = 1 << order;
        std::vector<float> input ((size_t)n);
        for (auto& x : input)
            x = noise (random);

        std::vector<float> ours ((size_t)n + 2);
        std::copy (input.begin(), input.end(), ours.begin());
        talvane::dsp::RealFft fft (order);
        ASSERT_EQ (fft.size(), n);
        fft.forward (ours.data());

        std::vector<float> juces ((size_t)(2 * n), 0.0f);
        std::copy (input.begin(), input.end(), juces.begin());
        juce::dsp::FFT (order).performRealOnlyForwardTransform (juces.data(), true);

        // Errors grow with the transform's depth: measured against the spectrum's size.
        double worst = 0.0, peak = 0.0;
        for (int k = 0; k <= n / 2; ++k)
            for (const int part : { 0, 1 })
            {
                const size_t i = (size_t)(2 * k + part);
                worst = std::max (worst, (double)std::abs (ours[i] - juces[i]));
                peak = std::max (peak, (double)std::abs (juces[i]));
            }
        EXPECT_LT (worst, peak * 1.0e-5) << "order " << order;

        fft.inverse (ours.data());
        double back = 0.0;
        for (int j = 0; j < n; ++j)
            back = std::max (back, (double)std::abs (ours[(size_t)j] - input[(size_t)j]));
        EXPECT_LT (back, 1.0e-5) << "order " << order;
    }
}

TEST (RealFft, ASineLandsInItsBin)
{
    constexpr int order = 10, n = 1 << order, bin = 37;
    std::vector<float> data ((size_t)n + 2);
    for (int j = 0; j < n; ++j)
        data[(size_t)j] = std::cos (2.0 * M_PI * bin * j / n);
    talvane::dsp::RealFft fft (order);
    fft.forward (data.data());
    for (int k = 0; k <= n / 2; ++k)
    {
        const float magnitude = std::hypot (data[(size_t)(2 * k)], data[(size_t)(2 * k + 1)]);
        EXPECT_NEAR (magnitude, k == bin ? n / 2.0f : 0.0f, 2.0e-3f * n) << "bin " << k;
    }
}
} // namespace realffttest
