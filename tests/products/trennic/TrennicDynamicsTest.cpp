#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

// Band dynamics: the level law, where the detector listens, and the decay.

using namespace trennic::test;

namespace
{

// A dynamic bell at 1 kHz listening to the sidechain, in `placement`.
BandSettings externalBell (int placement)
{
    auto s = band (corla::bell, 1000.0f, 0.0f, 1.0f, 0, placement);
    s.dyn = true;
    s.dynSourceExternal = true;
    s.dynThresh = -40.0f;
    s.dynRange = -12.0f;
    return s;
}

// The band's dynamic gain after half a second of a quiet main signal and
// the given sidechain (none when empty).
float gainAfterSidechain (const BandSettings& s, std::vector<std::vector<float>> sidechain)
{
    BandEngine engine;
    engine.prepare (kRate, 2);
    engine.settings[0] = s;
    const int n = (int)(0.5 * kRate);
    std::vector<std::vector<float>> main (2, std::vector<float> ((size_t)n, 0.0f));
    runEngine (engine, main, 256, sidechain.empty() ? nullptr : &sidechain);
    return engine.getDynamicGainDb (0);
}
} // namespace

TEST (TrennicDynamics, LevelLaw)
{
    struct Case
    {
        float level, threshold, range, target;
    };
    for (const auto& c : { Case{ -20.0f, -24.0f, -6.0f, -2.0f }, Case{ -12.0f, -24.0f, -6.0f, -6.0f },
                           Case{ -30.0f, -24.0f, -6.0f, 0.0f }, Case{ -14.0f, -24.0f, 4.0f, 4.0f },
                           Case{ -14.0f, -24.0f, 0.0f, 0.0f }, Case{ -24.0f, -24.0f, -6.0f, 0.0f } })
        EXPECT_FLOAT_EQ (corla::dsp::dynamicTargetDb (c.level, c.threshold, c.range), c.target)
            << c.level << " " << c.range;
}

TEST (TrennicDynamics, ExternalSideBandHearsTheSidechainDifference)
{
    const int n = (int)(0.5 * kRate);
    const auto tone = sine (1000.0, kRate, n);
    auto inverted = tone;
    for (auto& v : inverted)
        v = -v;

    // (L − R) / 2 is the tone itself: the band cuts by its full range.
    EXPECT_NEAR (gainAfterSidechain (externalBell (corla::side), { tone, inverted }), -12.0f, 0.01f);
    // The same tone on both sides has no side signal: nothing moves.
    EXPECT_EQ (gainAfterSidechain (externalBell (corla::side), { tone, tone }), 0.0f);
    // A mid band hears (L + R) / 2, a mono sidechain its only channel.
    EXPECT_EQ (gainAfterSidechain (externalBell (corla::mid), { tone, inverted }), 0.0f);
    EXPECT_NEAR (gainAfterSidechain (externalBell (corla::side), { tone }), -12.0f, 0.01f);
    // No sidechain, or one shorter than the block: silence.
    EXPECT_EQ (gainAfterSidechain (externalBell (corla::stereo), {}), 0.0f);
}

TEST (TrennicDynamics, InternalDetectorFollowsItsPlacementAndRegion)
{
    BandEngine engine;
    engine.prepare (kRate, 2);
    auto left = band (corla::bell, 1000.0f, 0.0f, 1.0f, 0, corla::left);
    left.dyn = true;
    left.dynThresh = -40.0f;
    left.dynRange = -6.0f;
    auto lowShelf = left;
    lowShelf.shape = corla::lowShelf;
    lowShelf.frequency = 200.0f;
    lowShelf.placement = corla::stereo;
    engine.settings[0] = left;
    engine.settings[1] = lowShelf;

    // A 1 kHz tone on the right only: the left band hears nothing, and the
    // low shelf's low-pass detector hears little of it.
    const int n = (int)(0.5 * kRate);
    std::vector<std::vector<float>> x{ std::vector<float> ((size_t)n, 0.0f), sine (1000.0, kRate, n, 0.02f) };
    runEngine (engine, x);
    EXPECT_EQ (engine.getDynamicGainDb (0), 0.0f);
    EXPECT_GT (engine.getDynamicGainDb (1), -1.0f);

    // A dynamic notch never runs its detector.
    engine.settings[2] = band (corla::notch, 1000.0f);
    engine.settings[2].dyn = true;
    engine.settings[2].dynThresh = -72.0f;
    engine.settings[2].dynRange = -24.0f;
    x = { sine (1000.0, kRate, n), sine (1000.0, kRate, n) };
    runEngine (engine, x);
    EXPECT_EQ (engine.getDynamicGainDb (2), 0.0f);
    EXPECT_NEAR (engine.getDynamicGainDb (0), -6.0f, 0.01f);
}

TEST (TrennicDynamics, SwitchedOffTheGainReturnsWithTheTwentyMillisecondGlide)
{
    BandEngine engine;
    engine.prepare (kRate, 1);
    auto s = band (corla::bell, 1000.0f, 0.0f, 1.0f);
    s.dyn = true;
    s.dynThresh = -60.0f;
    s.dynRange = -10.0f;
    engine.settings[0] = s;
    std::vector<std::vector<float>> x{ sine (1000.0, kRate, 24000) };
    runEngine (engine, x);
    const float start = engine.getDynamicGainDb (0);
    ASSERT_NEAR (start, -10.0f, 0.01f);

    engine.settings[0].dyn = false;
    const float c20 = engine.getGlideCoefficient();
    EXPECT_NEAR (c20, 1.0f - std::exp (-32.0f / (0.02f * (float)kRate)), 1e-6f);
    float expected = start;
    for (int chunk = 1; chunk <= 10; ++chunk)
    {
        std::vector<std::vector<float>> block{ sine (1000.0, kRate, 32) };
        runEngine (engine, block);
        expected += (0.0f - expected) * c20;
        EXPECT_FLOAT_EQ (engine.getDynamicGainDb (0), expected) << chunk;
    }
}
