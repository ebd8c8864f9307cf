#include "products/brisund/dsp/BandCompressor.h"

#include <gtest/gtest.h>

#include <cmath>

using brisund::BandCompressor;
using brisund::BandParams;
using brisund::gainComputerDb;

namespace
{
// 1 / 1.0001 - 1: a ratio of 1 keeps a tiny slope.
constexpr float kUnitySlope = 1.0f / 1.0001f - 1.0f;

BandParams band (float threshold, float ratio, float knee, bool upward, float range)
{
    BandParams b;
    b.threshold = threshold;
    b.ratio = ratio;
    b.knee = knee;
    b.upward = upward;
    b.range = range;
    b.attack = 0.1f;
    b.release = 10.0f;
    return b;
}

// Runs a steady peak level through a compressor until it settles; the last gain change.
float settledGain (const BandParams& b, float level)
{
    BandCompressor compressor;
    compressor.prepare (48000.0);
    compressor.setParameters (b, {});
    float g = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        float frame[2] = { level, -level };
        g = compressor.processFrame (frame, 2);
    }
    return g;
}
} // namespace

TEST (BandCompressor, GainComputerCurve)
{
    struct Case
    {
        float x, ratio, knee, expected;
    };
    const Case cases[] = {
        { 10.0f, 4.0f, 0.0f, -7.5f },                 // hard knee above the threshold
        { -5.0f, 4.0f, 0.0f, 0.0f },                  // and below it
        { 0.0f, 4.0f, 0.0f, 0.0f },                   // at it
        { 20.0f, 1.0f, 0.0f, 20.0f * kUnitySlope },   // ratio 1 still leans, about -0.002 dB
        { 10.0f, 0.5f, 0.0f, 10.0f * kUnitySlope },   // ratios below 1 count as 1
        { 0.0f, 4.0f, 6.0f, -0.75f * 6.0f / 8.0f },   // soft knee at x = 0: s * W / 8
        { -3.0f, 4.0f, 6.0f, 0.0f },                  // knee's lower edge
        { 3.0f, 4.0f, 6.0f, -2.25f },                 // knee's upper edge meets the line
        { 1.0f, 4.0f, 6.0f, -0.75f * 16.0f / 12.0f }, // inside: s (x + W/2)^2 / 2W
        { -4.0f, 4.0f, 6.0f, 0.0f },                  // below the knee
        { 5.0f, 4.0f, 0.009f, -3.75f },               // a knee below 0.01 dB is hard
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainComputerDb (c.x, c.ratio, c.knee), c.expected, 1.0e-5f)
            << "x " << c.x << " ratio " << c.ratio << " knee " << c.knee;
}

// Settled gain change for steady levels: direction, range and the 30 dB upward cap.
TEST (BandCompressor, StaticCurveWithRangeAndDirection)
{
    struct Case
    {
        float levelDb, threshold, ratio, knee;
        bool upward;
        float range, expected;
    };
    const Case cases[] = {
        { -6.0f, -18.0f, 4.0f, 0.0f, false, 60.0f, -9.0f },  // 12 dB over at 4:1
        { -6.0f, -18.0f, 4.0f, 0.0f, false, 5.0f, -5.0f },   // range stops the cut
        { -6.0f, -18.0f, 4.0f, 0.0f, false, 0.0f, 0.0f },    // range 0: never reduced
        { 0.0f, -60.0f, 20.0f, 0.0f, false, 60.0f, -57.0f }, // deep cut within 60 dB
        { -6.0f, -18.0f, 1.0f, 0.0f, false, 60.0f, 12.0f * kUnitySlope },
        { -18.0f, -18.0f, 4.0f, 6.0f, false, 60.0f, -0.5625f }, // soft knee at the threshold
        { -30.0f, -18.0f, 4.0f, 0.0f, true, 60.0f, 9.0f },      // 12 dB under at 4:1, raised
        { -30.0f, -18.0f, 4.0f, 0.0f, true, 5.0f, 5.0f },       // range caps the boost
        { -90.0f, -18.0f, 20.0f, 0.0f, true, 60.0f, 30.0f },    // upward never above 30 dB
        { -6.0f, -18.0f, 4.0f, 0.0f, true, 60.0f, 0.0f },       // over the threshold: no boost
    };
    for (const auto& c : cases)
    {
        const float level = std::pow (10.0f, c.levelDb / 20.0f);
        EXPECT_NEAR (settledGain (band (c.threshold, c.ratio, c.knee, c.upward, c.range), level), c.expected, 0.01f)
            << "level " << c.levelDb << " upward " << c.upward << " range " << c.range;
    }
}

TEST (BandCompressor, SilenceShowsNoCutDownAndTheFullLimitUp)
{
    EXPECT_FLOAT_EQ (settledGain (band (-18.0f, 4.0f, 0.0f, false, 60.0f), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (settledGain (band (-18.0f, 4.0f, 0.0f, true, 60.0f), 0.0f), 30.0f);
    EXPECT_FLOAT_EQ (settledGain (band (-18.0f, 4.0f, 0.0f, true, 12.0f), 0.0f), 12.0f);
}

// The detector sees the band at once; the audio comes exactly L samples later.
TEST (BandCompressor, LookaheadDelaysTheBandExactly)
{
    for (const auto& [rate, wanted, expected] : { std::tuple{ 48000.0, 480, 480 }, std::tuple{ 48000.0, 0, 0 },
                                                  std::tuple{ 44100.0, 441, 441 }, std::tuple{ 48000.0, 999, 483 } })
    {
        BandCompressor compressor;
        compressor.prepare (rate);
        auto b = band (0.0f, 1.0f, 0.0f, false, 0.0f); // no gain change
        compressor.setParameters (b, { 1.0f, 0.0f, wanted, 2 });
        EXPECT_EQ (compressor.getLookahead(), expected);

        int heardAt = -1;
        for (int i = 0; i < 2000 && heardAt < 0; ++i)
        {
            float frame[2] = { i == 100 ? 1.0f : 0.0f, i == 100 ? -1.0f : 0.0f };
            compressor.processFrame (frame, 2);
            if (frame[0] != 0.0f)
            {
                heardAt = i;
                EXPECT_NEAR (frame[1], -frame[0], 1.0e-7f);
            }
        }
        EXPECT_EQ (heardAt, 100 + expected) << rate << " " << wanted;
    }
}

TEST (BandCompressor, DetectorHighPassOnlyAboveOneHertz)
{
    // A DC level well over the threshold: with the detector high-pass on, the
    // detector stops hearing it and the cut goes away.
    auto b = band (-20.0f, 4.0f, 0.0f, false, 60.0f);
    b.detectorHighPassHz = 1.0f;
    EXPECT_NEAR (settledGain (b, 0.5f), -10.5f, 0.05f);
    b.detectorHighPassHz = 100.0f;
    EXPECT_NEAR (settledGain (b, 0.5f), 0.0f, 0.01f);
}

TEST (BandCompressor, RmsDetectionSettlesAtTheSineRms)
{
    BandCompressor compressor;
    compressor.prepare (48000.0);
    auto b = band (-40.0f, 2.0f, 0.0f, false, 60.0f);
    compressor.setParameters (b, { 0.0f, 0.0f, 0, 2 }); // pure RMS
    float g = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float s = 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0);
        float frame[2] = { s, s };
        g = compressor.processFrame (frame, 2);
    }
    // RMS of a 0.5 sine: -9.03 dB, 30.97 dB over, halved at 2:1.
    EXPECT_NEAR (g, -15.49f, 0.1f);
}
