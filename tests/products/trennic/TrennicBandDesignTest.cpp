#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

// The engine's band filters against the shared design they are made from.

using namespace trennic::test;

namespace
{
// Long enough for the slowest band here (a 96 dB/oct cut at 20 Hz) to die away.
constexpr double kResponseSeconds = 2.0;

const char* const kShapeNames[] = { "Bell", "Low Shelf", "High Shelf", "Notch", "High Pass", "Low Pass" };
} // namespace

TEST (TrennicBandDesign, ImpulseResponseFollowsTheDesignAcrossShapesSlopesAndRates)
{
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        const int n = (int)(kResponseSeconds * rate);
        for (int shape = 0; shape < 6; ++shape)
            for (int slope = 0; slope < (shape >= corla::highPass ? 5 : 1); ++slope)
                for (float f : { 20.0f, 1000.0f, 15000.0f })
                {
                    const auto s = band (shape, f, 9.0f, 1.5f, slope);
                    const auto h = impulseResponse (s, rate, n);
                    for (double probe : { f * 0.5, (double)f, f * 1.5 })
                    {
                        const double expected = designDb (s, probe, rate);
                        if (expected < -60.0)
                            continue; // deep in a stop band the float output's rounding decides
                        EXPECT_NEAR (responseDb (h, probe, rate), expected, 0.02)
                            << kShapeNames[shape] << " slope " << slope << " at " << f << " Hz, probe " << probe
                            << " Hz, rate " << rate;
                    }
                    if (shape >= corla::highPass)
                        EXPECT_NEAR (responseDb (h, f, rate), -3.0103, 0.02) << kShapeNames[shape] << " " << slope;
                }
    }
}

TEST (TrennicBandDesign, NotchIgnoresGainAndAFlatBellIsExactUnity)
{
    const auto notch = impulseResponse (band (corla::notch, 1000.0f, 0.0f, 4.0f), 48000.0, 48000);
    EXPECT_EQ (notch, impulseResponse (band (corla::notch, 1000.0f, 15.0f, 4.0f), 48000.0, 48000));

    BandEngine engine;
    engine.prepare (96000.0, 2);
    engine.settings[0] = band (corla::bell, 440.0f, 0.0f, 3.0f);
    engine.settings[1] = band (corla::bell, 20.0f, 0.0f, 9.0f);
    std::vector<std::vector<float>> x (2, std::vector<float> (9000));
    juce::Random random (5);
    for (auto& channel : x)
        for (auto& v : channel)
            v = random.nextFloat() * 2.0f - 1.0f;
    const auto input = x;
    runEngine (engine, x, 333);
    EXPECT_EQ (x, input);
}

TEST (TrennicBandDesign, FrequencyIsLimitedToJustBelowNyquistAtTheEngineRate)
{
    // At 32 kHz an 18 kHz band is designed at 15.2 kHz; at 64 kHz it stays at 18 kHz.
    const auto clamped = band (corla::bell, 18000.0f, 6.0f, 2.0f);
    auto at15200 = clamped;
    at15200.frequency = 15200.0f;
    EXPECT_EQ (impulseResponse (clamped, 32000.0, 4000), impulseResponse (at15200, 32000.0, 4000));
    EXPECT_NE (impulseResponse (clamped, 64000.0, 4000), impulseResponse (at15200, 64000.0, 4000));
    EXPECT_NEAR (responseDb (impulseResponse (clamped, 64000.0, 64000), 18000.0, 64000.0), 6.0, 0.02);
}

// The float design moved these by decibels at an oversampled rate.
TEST (TrennicBandDesign, LowBandsHoldTheirResponseAtOversampledRates)
{
    constexpr double rate = 192000.0;
    const auto bell = impulseResponse (band (corla::bell, 20.0f, 12.0f, 4.0f), rate, (int)(3.0 * rate));
    EXPECT_NEAR (responseDb (bell, 20.0, rate), 12.0, 0.1);

    const auto cut = impulseResponse (band (corla::highPass, 10.0f, 0.0f, 0.707f, 4), rate, (int)(5.0 * rate));
    EXPECT_NEAR (responseDb (cut, 10.0, rate), -3.01, 0.1);
}
