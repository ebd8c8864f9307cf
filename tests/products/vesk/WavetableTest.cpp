/*
 * Builds wavetables from computed frames and checks their band-limited levels, frame lookup and
 * cubic reading. Level L holds partials up to 1024 >> L, and wavetableMipLevel picks the first
 * level whose top partial advances at most half a cycle per sample, so the expected numbers of
 * both tests follow from one rule. Each test builds its own tables and shares no state with the
 * others.
 */
#include "products/vesk/engine/Wavetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> partial (int k, float amplitude = 1.0f)
{
    std::vector<float> frame (vesk::Wavetable::frameLength);
    for (int i = 0; i < vesk::Wavetable::frameLength; ++i)
        frame[(size_t)i] = amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * k * i / 2048.0);
    return frame;
}

float peakOf (const vesk::Wavetable& t, int level)
{
    float peak = 0.0f;
    for (int i = 0; i < vesk::Wavetable::frameLength; ++i)
        peak = std::max (peak, std::abs (t.frame (level, 0)[i]));
    return peak;
}
} // namespace

// Partial 600 fits level 0 (up to 1024) but not level 1 (up to 512). Partial 3 lasts to level 8
// (up to 4) and is gone at level 9 (up to 2).
TEST (VeskWavetable, EachLevelKeepsOnlyItsPartials)
{
    vesk::Wavetable high, low;
    const auto p600 = partial (600);
    const auto p3 = partial (3);
    high.build (p600.data(), 1, "p600", false);
    low.build (p3.data(), 1, "p3", false);

    ASSERT_EQ (high.frameCount, 1);
    EXPECT_NEAR (peakOf (high, 0), 1.0f, 1.0e-3f);
    for (int level = 1; level < vesk::Wavetable::numLevels; ++level)
        EXPECT_LT (peakOf (high, level), 1.0e-4f) << level;

    for (int level = 0; level <= 8; ++level)
        EXPECT_NEAR (peakOf (low, level), 1.0f, 1.0e-3f) << level;
    EXPECT_LT (peakOf (low, 9), 1.0e-4f);
    EXPECT_LT (peakOf (low, 10), 1.0e-4f);
}

TEST (VeskWavetable, DcIsKeptOrLeftOut)
{
    std::vector<float> constant (2048, 0.5f);
    vesk::Wavetable kept, removed;
    // The last argument of build decides whether the mean is removed; when kept, it has to reach
    // every level unchanged.
    kept.build (constant.data(), 1, "dc", false);
    removed.build (constant.data(), 1, "dc", true);
    for (int level = 0; level < vesk::Wavetable::numLevels; ++level)
    {
        EXPECT_NEAR (kept.frame (level, 0)[100], 0.5f, 1.0e-5f);
        EXPECT_LT (peakOf (removed, level), 1.0e-5f);
    }
}

TEST (VeskWavetable, FrameCountsAreClamped)
{
    // Holds 300 real frames, so the count above the limit of 256 is still backed by data.
    std::vector<float> frames (2048 * 300, 0.0f);
    vesk::Wavetable t;
    t.build (frames.data(), 0, "none", false);
    EXPECT_EQ (t.frameCount, 1);
    t.build (frames.data(), 300, "many", false);
    EXPECT_EQ (t.frameCount, 256);
    EXPECT_EQ (t.levels[0].size(), (size_t)256 * 2048);
}

TEST (VeskWavetable, MipLevelFromTheIncrement)
{
    struct Case
    {
        double increment;
        int level;
    };
    // At 0.25 two partials just reach 0.5, which gives level 9; at 0.26 only one fits, hence 10.
    // Zero and negative increments give level 0.
    const Case cases[] = { { 0.25, 9 }, { 0.26, 10 },        { 0.0004, 0 },       { 0.0, 0 },
                           { -1.0, 0 }, { 0.5 / 1024.0, 0 }, { 0.5 / 1023.0, 1 }, { 0.5 / 4.0, 8 } };
    for (const auto& c : cases)
        EXPECT_EQ (vesk::wavetableMipLevel (c.increment), c.level) << c.increment;
}

TEST (VeskWavetable, ReadsBetweenFramesAndWrapsAtTheEnd)
{
    std::vector<float> frames (2048 * 2);
    for (int i = 0; i < 2048; ++i)
    {
        frames[(size_t)i] = 0.2f;
        frames[(size_t)(2048 + i)] = 0.6f;
    }
    vesk::Wavetable t;
    t.build (frames.data(), 2, "two", false);
    const auto half = vesk::framePosition (t, 0.5f);
    EXPECT_EQ (half.f0, 0);
    EXPECT_EQ (half.f1, 1);
    EXPECT_FLOAT_EQ (half.fraction, 0.5f);
    // Position 1 lands on the last frame, so both indices name it and nothing past it is read.
    const auto end = vesk::framePosition (t, 1.0f);
    EXPECT_EQ (end.f0, 1);
    EXPECT_EQ (end.f1, 1);

    // Cubic at phase 0.9999 reads b + 1 and b + 2 from the start of the frame.
    std::vector<float> ramp (2048);
    for (int i = 0; i < 2048; ++i)
        ramp[(size_t)i] = i < 2046 ? 0.0f : 1.0f;
    ramp[0] = 4.0f;
    ramp[1] = 8.0f;
    // The position is about 2047.795, so the base sample is 2047 and d about 0.795. The neighbours
    // are 1, 1, 4 and 8.
    const float x = 0.9999f * 2048.0f;
    const float d = x - std::floor (x);
    const float ym1 = ramp[2046], y0 = ramp[2047], y1 = ramp[0], y2 = ramp[1];
    const float expected =
        ((((1.5f * (y0 - y1) + 0.5f * (y2 - ym1)) * d) + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)) * d +
         0.5f * (y1 - ym1)) *
            d +
        y0;
    EXPECT_FLOAT_EQ (vesk::cubicAtPhase (ramp.data(), 0.9999f), expected);

    vesk::Wavetable saw;
    saw.makeInitSaw();
    EXPECT_EQ (saw.name, "Init Saw");
    EXPECT_NEAR (saw.frame (0, 0)[512], 0.5f, 0.01f); // (2 / pi) x (pi / 4) a quarter into the cycle
}
