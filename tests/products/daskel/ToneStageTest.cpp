#include "products/daskel/chain/ToneStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::ToneStage;
using daskel::test::StereoBlock;

namespace
{
constexpr double kToneRate = 48000.0;
} // namespace

class ToneStageTest : public ::testing::TestWithParam<int>
{
protected:
    // Everything off unless a test switches it on.
    ToneStage makeStage (int channels = 2)
    {
        ToneStage stage;
        stage.setRevision (GetParam());
        stage.prepare (kToneRate, channels);
        stage.params.deHarshOn = false;
        stage.params.deEssOn = false;
        return stage;
    }

    // Runs `signal` through the stage in 32-sample blocks from sample `from`.
    static StereoBlock run (ToneStage& stage, int from, int count, const std::function<float (int)>& signal)
    {
        StereoBlock block (count, [&] (int, int i) { return signal (from + i); });
        for (int at = 0; at < count; at += 32)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (32, count - at));
        }
        return block;
    }
};

namespace
{
float toneSine (double f, int i, float a)
{
    return daskel::test::sine (f, kToneRate, i, a);
}
} // namespace

TEST_P (ToneStageTest, ControlLaws)
{
    struct Case
    {
        float level, reference, amount, harsh, deEss;
    };
    // A resonance 10 dB over its reference is cut 4 dB, at most 10 dB × amount; sibilance 6 dB over gives
    // −1.5 × (6 − 4) = −3 dB, at most 14 dB × amount.
    for (const auto& c : { Case{ -30.0f, -40.0f, 1.0f, -4.0f, -9.0f }, Case{ -30.0f, -40.0f, 0.3f, -3.0f, -4.2f },
                           Case{ -34.0f, -40.0f, 1.0f, 0.0f, -3.0f }, Case{ -34.0f, -40.0f, 0.1f, 0.0f, -1.4f },
                           Case{ -37.0f, -40.0f, 1.0f, 0.0f, 0.0f } })
    {
        EXPECT_NEAR (ToneStage::deHarshTargetDb (c.level, c.reference, c.amount), c.harsh, 1.0e-5f) << c.level;
        EXPECT_NEAR (ToneStage::deEssTargetDb (c.level, c.reference, c.amount), c.deEss, 1.0e-5f) << c.level;
    }
}

// Nothing is learned, cut or de-essed in the first 30 ms (45 ticks of 32 at 48 kHz).
TEST_P (ToneStageTest, NothingActsInTheFirstThirtyMilliseconds)
{
    auto stage = makeStage();
    stage.params.deHarshOn = stage.params.deEssOn = true;
    stage.params.deHarshAmount = stage.params.deEssAmount = 1.0f;
    const auto harsh = [] (int i) { return toneSine (3830.4, i, 0.5f) + toneSine (9000.0, i, 0.3f); };
    for (int tick = 1; tick <= 44; ++tick)
    {
        run (stage, (tick - 1) * 32, 32, harsh);
        ASSERT_FALSE (stage.learned()) << tick;
        for (float cut : stage.deHarshCutDb)
            ASSERT_EQ (cut, 0.0f);
        ASSERT_EQ (stage.deEssGain, 1.0f);
    }
    run (stage, 44 * 32, 32, harsh);
    EXPECT_TRUE (stage.learned());
}

// A band 20 dB over its learned level is held down by the cap; so is sibilance.
TEST_P (ToneStageTest, StepsOverTheReferenceAreCutToTheCaps)
{
    auto stage = makeStage();
    stage.params.deHarshOn = stage.params.deEssOn = true;
    stage.params.deHarshAmount = 0.2f;
    stage.params.deEssAmount = 0.1f;
    const auto voice = [] (float extra)
    {
        return [extra] (int i) {
            return toneSine (1000.0, i, 0.3f) + toneSine (3830.4, i, 0.01f * extra) +
                   toneSine (9000.0, i, 0.01f * extra);
        };
    };
    run (stage, 0, 48000, voice (1.0f));
    for (float cut : stage.deHarshCutDb)
        EXPECT_NEAR (cut, 0.0f, 0.05f);
    EXPECT_NEAR (stage.deEssGain, 1.0f, 0.01f);

    run (stage, 48000, 7200, voice (10.0f));
    EXPECT_NEAR (stage.deHarshCutDb[2], -2.0f, 0.1f); // 10 dB × 0.2
    EXPECT_NEAR (stage.deHarshCutDb[0], 0.0f, 0.05f);
    EXPECT_NEAR (20.0f * std::log10 (stage.deEssGain), -1.4f, 0.1f); // 14 dB × 0.1
}

// Listen: the band above the de-ess frequency alone.
TEST_P (ToneStageTest, ListenPlaysTheHighBand)
{
    auto stage = makeStage();
    stage.params.deEssOn = stage.params.deEssListen = true;
    stage.params.deEssAmount = 0.0f;
    const auto out =
        run (stage, 0, 9600, [] (int i) { return toneSine (200.0, i, 0.5f) + toneSine (12000.0, i, 0.1f); });
    EXPECT_NEAR (daskel::test::rmsDb (out.left, 4800, 9600), 20.0 * std::log10 (0.1 / std::sqrt (2.0)), 0.5);
}

// Shelf to Cut crossfades over 10 ms without a click and lands on the cut.
TEST_P (ToneStageTest, TypeChangeCrossfades)
{
    auto stage = makeStage (1);
    stage.params.bandOn[0] = true;
    stage.params.bandGainDb[0] = 12.0f;
    stage.params.bandFrequency[0] = 300.0f;
    const auto tone = [] (int i) { return toneSine (100.0, i, 0.5f); };
    const auto before = run (stage, 0, 9600, tone);
    stage.params.band1Type = 2;
    const auto after = run (stage, 9600, 9600, tone);

    float steadyStep = 0.0f, fadeStep = 0.0f;
    for (int i = 1; i < 4800; ++i)
        steadyStep =
            std::max (steadyStep, std::abs (before.left[(size_t)(4800 + i)] - before.left[(size_t)(4799 + i)]));
    for (int i = 1; i < 960; ++i)
        fadeStep = std::max (fadeStep, std::abs (after.left[(size_t)i] - after.left[(size_t)i - 1]));
    EXPECT_LT (fadeStep, 1.2f * steadyStep);
    EXPECT_LT (daskel::test::rmsDb (after.left, 4800, 9600), daskel::test::rmsDb (before.left, 4800, 9600) - 15.0);
}

// Revision 1 designs a Cut as one fixed Butterworth section whatever its Q.
TEST_P (ToneStageTest, CutQFollowsTheRevision)
{
    std::vector<float> outputs[2];
    for (int k = 0; k < 2; ++k)
    {
        auto stage = makeStage (1);
        stage.params.bandOn[0] = true;
        stage.params.band1Type = 2;
        stage.params.bandFrequency[0] = 1000.0f;
        stage.params.bandQ[0] = k == 0 ? 0.3f : 5.0f;
        outputs[k] = run (stage, 0, 4800, [] (int i) { return toneSine (1000.0, i, 0.5f); }).left;
    }
    EXPECT_EQ (outputs[0] == outputs[1], GetParam() == 1);
}

// Identical channels are analysed once and come out as the stereo analysis gives them.
TEST_P (ToneStageTest, IdenticalChannelsMatchTheStereoResult)
{
    // Bursts of harshness and sibilance every 50 ms keep de-harsh and de-ess busy.
    const auto voice = [] (int i)
    {
        const float burst = (i / 2400) % 2 == 0 ? 0.02f : 0.3f;
        return toneSine (220.0, i, 0.3f) + toneSine (3830.4, i, burst) + toneSine (8000.0, i, burst);
    };
    auto mono = makeStage();
    auto stereo = makeStage();
    for (auto* s : { &mono, &stereo })
        s->params.deHarshOn = s->params.deEssOn = true;

    const auto a = run (mono, 0, 24000, voice);
    EXPECT_TRUE (mono.analysingMono());

    // The other's right channel differs by a part in a million, which keeps it on the stereo analysis.
    StereoBlock block (24000, [&] (int c, int i) { return voice (i) * (c == 1 ? 1.000001f : 1.0f); });
    for (int at = 0; at < 24000; at += 32)
    {
        float* p[2] = { block.left.data() + at, block.right.data() + at };
        stereo.process (p, 32);
    }
    EXPECT_FALSE (stereo.analysingMono());

    EXPECT_EQ (a.left, a.right);
    for (int i = 0; i < 24000; ++i)
        ASSERT_NEAR (a.left[(size_t)i], block.left[(size_t)i], 2.0e-4f) << i;
}

INSTANTIATE_TEST_SUITE_P (Revisions, ToneStageTest, ::testing::Values (1, 2));
