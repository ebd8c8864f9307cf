#include "products/gendle/dsp/CompressorEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Stereo link, the program-dependent release times and the TUBE and OPTO
// curves with their colour, against the formulas written out here.

namespace
{
constexpr double kLawRate = 48000.0;
using Settings = CompressorEngine::Settings;

float coefficient (double seconds)
{
    return seconds <= 0.0 ? 0.0f : (float)std::exp (-1.0 / (seconds * kLawRate));
}

// Runs a steady two-channel input (left, right) for a second; the last output pair.
std::pair<float, float> settled (const Settings& s, float left, float right)
{
    CompressorEngine engine;
    engine.prepare (kLawRate, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < 480; ++i)
        {
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
        engine.process (buffer, nullptr, s);
    }
    return { buffer.getSample (0, 479), buffer.getSample (1, 479) };
}

float gainComputer (float overshoot, float ratio, float knee)
{
    const float s = 1.0f - 1.0f / std::max (1.0001f, ratio);
    if (knee < 0.01f)
        return overshoot > 0.0f ? -overshoot * s : 0.0f;
    if (2.0f * overshoot < -knee)
        return 0.0f;
    if (2.0f * overshoot > knee)
        return -overshoot * s;
    return -s * (overshoot + knee / 2.0f) * (overshoot + knee / 2.0f) / (2.0f * knee);
}
} // namespace

// Each channel's own gain P moves toward the linked gain H (from the louder
// channel) by the link amount: G = P + (H - P) x link.
TEST (GendleCompressorLaws, StereoLinkBlendsEachChannelsGainTowardTheLinkedOne)
{
    Settings s;
    s.mode = modeClean;
    s.threshold = -30.0f;
    s.ratio = 4.0f;
    s.knee = 0.0f;
    s.attack = 0.0f;
    const float left = std::pow (10.0f, -10.0f / 20.0f), right = std::pow (10.0f, -20.0f / 20.0f);
    const float ownLeft = gainComputer (20.0f, 4.0f, 0.0f), ownRight = gainComputer (10.0f, 4.0f, 0.0f);
    for (float link : { 0.0f, 35.0f, 100.0f })
    {
        s.link = link;
        const auto [l, r] = settled (s, left, right);
        const float lambda = link * 0.01f;
        EXPECT_NEAR (20.0f * std::log10 (l / left), ownLeft, 0.01f) << link; // the louder side is the linked one
        EXPECT_NEAR (20.0f * std::log10 (r / right), ownRight + (ownLeft - ownRight) * lambda, 0.01f) << link;
    }
}

// Program-dependent timing: FET release stretches from 0.4x to 1.6x with the
// share of time spent reducing, CLEAN's auto release runs from 75 to 375 ms
// with it, and OPTO's slow stage lasts 1 s plus 4 s x (memory / 15 dB).
TEST (GendleCompressorLaws, ReleaseTimesFollowHowHardTheCompressorWorks)
{
    struct Case
    {
        int mode;
        float activity, memory, release;
        bool autoRelease;
        double seconds; // the release stage's time constant
        bool slowStage;
    };
    const double fet = std::pow (22.0, 0.5) * 0.05; // the FET release at 50 %
    const Case cases[] = {
        { modeFet, 0.0f, 0.0f, 0.5f, false, 0.4 * fet, false },
        { modeFet, 1.0f, 0.0f, 0.5f, false, 1.6 * fet, false },
        { modeFet, 0.5f, 0.0f, 0.5f, false, 1.0 * fet, false },
        { modeClean, 0.0f, 0.0f, 0.5f, true, 0.075, false },
        { modeClean, 1.0f, 0.0f, 0.5f, true, 0.375, false },
        { modeClean, 0.25f, 0.0f, 0.5f, true, 0.15, false },
        { modeClean, 1.0f, 0.0f, 0.5f, false, std::pow (800.0, 0.5) * 0.005, false },
        { modeOpto, 0.0f, 0.0f, 0.5f, false, 1.0, true },
        { modeOpto, 0.0f, 7.5f, 0.5f, false, 3.0, true },
        { modeOpto, 0.0f, 40.0f, 0.5f, false, 5.0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", activity " << c.activity << ", memory "
                                         << c.memory);
        CompressorEngine::Detector d;
        d.sampleRate = kLawRate;
        d.activity = c.activity;
        d.reductionMemoryDb = c.memory;
        d.setTiming ({ c.mode, attackSeconds (c.mode, 0.5f, fetRatio4), releaseSeconds (c.mode, c.release, fetRatio4),
                       c.autoRelease });
        EXPECT_FLOAT_EQ (c.slowStage ? d.optoSlowReleaseCoeff : d.releaseCoeff, coefficient (c.seconds));
        if (c.mode == modeOpto)
            EXPECT_FLOAT_EQ (d.optoFastReleaseCoeff, coefficient (0.060));
    }

    // Activity rises toward 1 with 80 ms while the gain is below -0.5 dB and
    // falls with 400 ms otherwise; OPTO's memory follows the reduction with
    // 0.5 s up and 6 s down.
    CompressorEngine::Detector d;
    d.sampleRate = kLawRate;
    d.setTiming ({ modeTube, 0.001f, 0.1f, false });
    for (int i = 0; i < 4800; ++i)
        d.step (-20.0f, -1.0f);
    EXPECT_NEAR (d.activity, 1.0 - std::pow ((double)coefficient (0.08), 4800.0), 1.0e-4);
    const float before = d.activity;
    for (int i = 0; i < 4800; ++i)
        d.step (-20.0f, -0.4f);
    EXPECT_NEAR (d.activity, before * std::pow ((double)coefficient (0.4), 4800.0), 1.0e-4);

    CompressorEngine::Detector opto;
    opto.sampleRate = kLawRate;
    opto.setTiming ({ modeOpto, 0.01f, 0.06f, false });
    for (int i = 0; i < 24000; ++i)
        opto.step (-20.0f, -10.0f);
    EXPECT_NEAR (opto.reductionMemoryDb, 10.0 * (1.0 - std::pow ((double)coefficient (0.5), 24000.0)), 1.0e-3);
}

// TUBE and OPTO detect their own output: the settled output y of a steady
// input u solves y = colour(u x 10^(G/20)) with G the mode's curve at the
// level of y (OPTO adding 0.3 dB per point of peak reduction). TUBE: over the
// threshold, ratio held to 1.5..10, knee 10 dB, colour drive 0.2 + 0.012 R
// at 0.45. OPTO: over -10 dBFS, ratio 2 + 3p / (p + 15), knee 12 dB, colour
// drive 0.12 + 0.008 R at 0.3.
TEST (GendleCompressorLaws, TubeAndOptoSettleWhereTheirCurveMeetsTheirColour)
{
    struct Case
    {
        int mode;
        float threshold, ratio, peakReduction, input;
    };
    // Deep into each curve, inside its knee, and hot inputs whose colour bends
    // the output by several per cent.
    const Case cases[] = { { modeTube, -20.0f, 4.0f, 0.0f, 0.5f },   { modeTube, -30.0f, 20.0f, 0.0f, 0.3f },
                           { modeTube, -12.0f, 1.2f, 0.0f, 0.8f },   { modeTube, -6.0f, 3.0f, 0.0f, 0.45f },
                           { modeTube, -22.0f, 10.0f, 0.0f, 10.0f }, { modeOpto, 0.0f, 0.0f, 30.0f, 0.3f },
                           { modeOpto, 0.0f, 0.0f, 80.0f, 0.25f },   { modeOpto, 0.0f, 0.0f, 100.0f, 0.6f },
                           { modeOpto, 0.0f, 0.0f, 0.0f, 0.42f },    { modeOpto, 0.0f, 0.0f, 100.0f, 240.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", threshold " << c.threshold << ", ratio " << c.ratio
                                         << ", peak reduction " << c.peakReduction);
        const bool tube = c.mode == modeTube;
        const auto curve = [&c, tube] (float level)
        {
            if (tube)
                return gainComputer (level - c.threshold, std::clamp (c.ratio, 1.5f, 10.0f), 10.0f);
            const float o = level + 0.3f * c.peakReduction + 10.0f, p = std::max (0.0f, o);
            return gainComputer (o, 2.0f + 3.0f * p / (p + 15.0f), 12.0f);
        };
        const auto output = [&c, tube] (float gainDb)
        {
            const float y = c.input * std::pow (10.0f, gainDb / 20.0f), R = -gainDb;
            const float V = std::min (3.0f, tube ? 0.2f + 0.012f * R : 0.12f + 0.008f * R);
            const float k = std::max (0.05f, (tube ? 0.45f : 0.3f) * V), z = std::clamp (y, -8.0f, 8.0f);
            return (std::tanh (k * (z + 0.15f)) - std::tanh (0.15f * k)) / k;
        };
        // The curve's gain falls as the output rises: bisect for the fixed point.
        float low = -60.0f, high = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            const float mid = 0.5f * (low + high);
            (curve (20.0f * std::log10 (std::abs (output (mid)))) < mid ? high : low) = mid;
        }
        const float expected = output (0.5f * (low + high));

        Settings s;
        s.mode = c.mode;
        s.threshold = c.threshold;
        s.ratio = c.ratio;
        s.peakReduction = c.peakReduction;
        s.attack = 0.0f;
        const auto [l, r] = settled (s, c.input, c.input);
        EXPECT_NEAR (20.0f * std::log10 (l / expected), 0.0f, 0.02f);
        EXPECT_EQ (l, r);
        EXPECT_LT (expected, c.input * 0.99f); // the case compresses
    }
}
