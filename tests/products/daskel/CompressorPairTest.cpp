#include "products/daskel/chain/CompressorPair.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::CompressorPair;
using daskel::test::StereoBlock;

namespace
{
constexpr double kCompRate = 48000.0;
} // namespace

class CompressorPairTest : public ::testing::TestWithParam<int>
{
protected:
    // Both compressors off and fully faded; a test switches on the one it wants.
    CompressorPair makePair()
    {
        CompressorPair pair;
        pair.setRevision (GetParam());
        pair.prepare (kCompRate, 2);
        pair.params[0].on = pair.params[1].on = false;
        StereoBlock idle (64);
        pair.process (idle.pointers(), 64);
        return pair;
    }

    static StereoBlock run (CompressorPair& pair, int count, const std::function<float (int)>& signal)
    {
        StereoBlock block (count, [&] (int, int i) { return signal (i); });
        for (int at = 0; at < count; at += 256)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            pair.process (p, std::min (256, count - at));
        }
        return block;
    }
};

namespace
{
float compSine (int i, float amplitude)
{
    return daskel::test::sine (1000.0, kCompRate, i, amplitude);
}
} // namespace

// Automatic gain staging: FET drives 18 dB × amount in and takes 65 % of it
// back; Opto drives its detector 30 dB × amount and adds 4 dB × amount.
TEST_P (CompressorPairTest, AutomaticGainStaging)
{
    struct Case
    {
        int index;
        float amount, in, out, sidechain;
    };
    for (const auto& c : { Case{ 0, 0.0f, 0.0f, 0.0f, 0.0f }, Case{ 0, 1.0f, 18.0f, -11.7f, 0.0f },
                           Case{ 1, 1.0f, 0.0f, 4.0f, 30.0f }, Case{ 1, 0.5f, 0.0f, 2.0f, 15.0f } })
    {
        auto pair = makePair();
        pair.params[(size_t)c.index].on = true;
        pair.params[(size_t)c.index].amount = c.amount;
        run (pair, 4800, [] (int) { return 0.0f; });
        const auto& e = pair.activeEngine (c.index);
        EXPECT_NEAR (e.inputGainDb.current, c.in, 1.0e-4f);
        EXPECT_NEAR (e.outputGainDb.current, c.out, 1.0e-4f);
        EXPECT_NEAR (e.sidechainGainDb.current, c.sidechain, 1.0e-4f);
    }
}

TEST_P (CompressorPairTest, StaticCurves)
{
    struct Case
    {
        int index;
        float amount, peak, changeDb;
    };
    // FET at amount 0: 4:1 above −20 dB, so a −10 dBFS sine loses 7.5 dB. Opto at amount 1 on a −60 dBFS
    // sine: +30 dB in the detector is still below its knee, so only the 4 dB make-up is heard.
    for (const auto& c : { Case{ 0, 0.0f, -10.0f, -7.5f }, Case{ 1, 1.0f, -60.0f, 4.0f } })
    {
        auto pair = makePair();
        pair.params[(size_t)c.index].on = true;
        pair.params[(size_t)c.index].amount = c.amount;
        const float a = std::pow (10.0f, c.peak / 20.0f);
        const auto out = run (pair, 24000, [a] (int i) { return compSine (i, a); });
        const double inDb = 20.0 * std::log10 (a / std::sqrt (2.0));
        EXPECT_NEAR (daskel::test::rmsDb (out.left, 12000, 24000) - inDb, c.changeDb, 0.25) << c.index;
    }
}

// The side-chain high-pass is in above 21 Hz: DC then no longer reaches the detector.
TEST_P (CompressorPairTest, SidechainHighPassFrom22Hz)
{
    for (float hz : { 20.0f, 22.0f })
    {
        auto pair = makePair();
        pair.params[0].on = true;
        pair.params[0].amount = 0.0f;
        pair.params[0].sidechainHpHz = hz;
        run (pair, 48000, [] (int) { return 0.5f; });
        if (hz < 21.0f)
            EXPECT_LT (pair.gainReductionDb[0], -8.0f);
        else
            EXPECT_GT (pair.gainReductionDb[0], -0.5f);
    }
}

// Switched on after it was fully off, a compressor passes min (5 × attack, 40 ms)
// of dry samples in the level domain (min (3 × attack, 20 ms) in the gain domain).
TEST_P (CompressorPairTest, PreRollBeforeTheFadeIn)
{
    struct Case
    {
        int index;
        float speed;
    };
    for (const auto& c : { Case{ 1, 0.3f }, Case{ 1, 1.0f }, Case{ 0, 0.0f } })
    {
        auto pair = makePair();
        auto& p = pair.params[(size_t)c.index];
        p.on = true;
        p.speed = c.speed;
        p.amount = 1.0f;
        const bool gainDomain = GetParam() >= 2 && c.index == 0;
        const double attack =
            c.index == 1 ? 0.01 * std::pow (2.0, 2.0 * (0.3 - c.speed)) : std::pow (40.0, 1.0 - c.speed) * 20.0e-6;
        const int expected = gainDomain ? (int)std::round (std::min (3.0 * attack, 0.02) * kCompRate)
                                        : (int)std::round (std::min (5.0 * attack, 0.04) * kCompRate);

        StereoBlock block (4096, [] (int, int i) { return compSine (i, 0.5f); });
        const auto input = block.left;
        pair.process (block.pointers(), 4096);
        int dry = 0;
        while (dry < 4096 && block.left[(size_t)dry] == input[(size_t)dry])
            ++dry;
        EXPECT_GE (dry, expected) << c.index << " " << c.speed;
        EXPECT_LE (dry, expected + 2) << c.index << " " << c.speed;
    }
}

// Blend 0 passes the dry signal while the published gain still shows the reduction.
TEST_P (CompressorPairTest, BlendZeroPassesDry)
{
    auto pair = makePair();
    pair.params[0].on = true;
    pair.params[0].blend = 0.0f;
    pair.params[0].amount = 1.0f;
    StereoBlock block (24000, [] (int, int i) { return compSine (i, 0.5f); });
    const auto input = block.left;
    for (int at = 0; at < 24000; at += 480)
    {
        float* p[2] = { block.left.data() + at, block.right.data() + at };
        pair.process (p, 480);
    }
    for (int i = 4800; i < 24000; ++i)
        ASSERT_EQ (block.left[(size_t)i], input[(size_t)i]) << i;
    EXPECT_LT (pair.gainReductionDb[0], -6.0f);
}

// Switching to manual crossfades the two engines over 10 ms without a jump, the automatic engine keeping its
// own gains while it fades out. Revision 1's manual engine starts its level detector afresh, so ratio 1 is
// unity at once; revision 2's takes over the reduction in the gain domain and lets it go at its release.
TEST_P (CompressorPairTest, ManualSwitchCrossfadesTheEngines)
{
    auto pair = makePair();
    auto& p = pair.params[0];
    p.on = true;
    p.amount = 1.0f;
    const auto signal = [] (int i) { return compSine (i, 0.1f); };
    const double inDb = 20.0 * std::log10 (0.1 / std::sqrt (2.0));
    const auto before = run (pair, 24000, signal);
    const double automaticDb = daskel::test::rmsDb (before.left, 19200, 24000) - inDb;
    ASSERT_LT (automaticDb, -4.0);

    p.manual = true;
    p.ratio = 1.0f;
    p.thresholdDb = -40.0f;
    p.kneeDb = 0.0f;
    const auto after = run (pair, 96000, [&] (int i) { return signal (24000 + i); });
    const auto cycleDb = [&] (int cycle)
    { return daskel::test::rmsDb (after.left, cycle * 48, cycle * 48 + 48) - inDb; };
    EXPECT_NEAR (cycleDb (0), automaticDb, 0.3);
    for (int k = 1; k < 12; ++k)
        EXPECT_LT (std::abs (cycleDb (k) - cycleDb (k - 1)), 1.2) << k;
    if (GetParam() == 1)
        EXPECT_NEAR (cycleDb (11), 0.0, 0.02);
    else
    {
        EXPECT_LT (cycleDb (11), automaticDb - 4.0);
        EXPECT_GT (cycleDb (40), cycleDb (11) + 1.0);
    }
    EXPECT_NEAR (daskel::test::rmsDb (after.left, 72000, 96000) - inDb, 0.0, 0.01);
}

// The detectors on their own: a step up reaches the gain-domain hold at once and the
// level-domain level at its attack rate; silence lets both go back to 0.
TEST_P (CompressorPairTest, DetectorSteps)
{
    daskel::dsp::CompressorContext context;
    context.revision = GetParam();
    context.channels = 2;
    context.activityRise = (float)std::exp (-1.0 / (0.08 * 48000.0));
    context.activityFall = (float)std::exp (-1.0 / (0.4 * 48000.0));
    daskel::dsp::CompressorSettings s;
    s.manual = true;
    s.thresholdDb = -20.0f;
    s.ratio = 4.0f;
    s.kneeDb = 0.0f;
    s.attackMs = 10.0f;
    s.releaseMs = 100.0f;

    for (bool gainDomain : { true, false })
    {
        daskel::dsp::CompressorEngine e;
        e.reset (context);
        e.gainDomain = gainDomain;
        e.setTargets (0, s, 0, true);
        e.updateCoefficients (context, 0, s);
        e.gainDomain = gainDomain;
        const float first = gainDomain ? e.gainDomainStep (context, false, 1.0f, 1.0f, 1.0f)
                                       : e.levelDomainStep (context, false, 1.0f, 1.0f, 1.0f);
        if (gainDomain)
            EXPECT_FLOAT_EQ (e.held, 15.0f); // 20 dB over at 4:1, in the same sample
        else
            EXPECT_NEAR (first, -15.0f * (1.0f - e.attackPole), 0.05f);
        for (int i = 0; i < 240000; ++i)
            gainDomain ? e.gainDomainStep (context, false, 0.0f, 0.0f, 1.0f)
                       : e.levelDomainStep (context, false, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR (e.lastGain, 0.0f, 1.0e-3f);
        EXPECT_NEAR (e.activity, 0.0f, 1.0e-3f);
    }

    // Identical channels with the high-pass give the level of one.
    daskel::dsp::CompressorEngine mono, stereo;
    auto monoContext = context;
    monoContext.channels = 1;
    for (auto* e : { &mono, &stereo })
    {
        e->reset (context);
        for (auto& b : e->sidechain)
            daskel::dsp::setCoefficients (b, daskel::dsp::makeCutCoefficients (4, 100.0, 0.7071f, 48000.0));
        e->setTargets (0, s, 0, true);
        e->updateCoefficients (context, 0, s);
    }
    for (int i = 0; i < 480; ++i)
    {
        const float x = compSine (i, 0.7f);
        ASSERT_EQ (mono.levelDomainStep (monoContext, true, x, 0.0f, 1.0f),
                   stereo.levelDomainStep (context, true, x, x, 1.0f));
    }
}

INSTANTIATE_TEST_SUITE_P (Revisions, CompressorPairTest, ::testing::Values (1, 2));
