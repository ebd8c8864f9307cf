#include "products/daskel/chain/SpaceStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::SpaceStage;
using daskel::test::StereoBlock;

class SpaceStageTest : public ::testing::TestWithParam<int>
{
protected:
    // Both effects off unless a test switches one on.
    SpaceStage makeStage (int channels = 2)
    {
        SpaceStage stage;
        stage.setRevision (GetParam());
        stage.prepare (48000.0, channels);
        stage.params.delayOn = false;
        stage.params.reverbOn = false;
        return stage;
    }

    static StereoBlock run (SpaceStage& stage, int count, const std::function<float (int)>& signal)
    {
        StereoBlock block (count, [&] (int, int i) { return signal (i); });
        for (int at = 0; at < count; at += 512)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (512, count - at));
        }
        return block;
    }
};

TEST_P (SpaceStageTest, EchoTimes)
{
    struct Case
    {
        int sync;
        double tempo;
        float ms;
        double samples;
    };
    for (const auto& c :
         { Case{ 0, 90.0, 250.0f, 3840.0 }, Case{ 1, 90.0, 250.0f, 5760.0 }, Case{ 4, 120.0, 250.0f, 24000.0 },
           Case{ 3, 120.0, 250.0f, 18000.0 }, Case{ 5, 20.0, 250.0f, 288000.0 }, Case{ 6, 120.0, 10.0f, 1440.0 },
           Case{ 6, 120.0, 2000.0f, 57600.0 } })
    {
        auto stage = makeStage();
        stage.params.delayOn = true;
        stage.params.sync = c.sync;
        stage.params.timeMs = c.ms;
        stage.tempo = c.tempo;
        stage.params.feedback = 0.0f;
        stage.params.delayDuck = 0.0f;
        stage.params.delayMix = 1.0f;
        run (stage, 64, [] (int) { return 0.0f; });
        EXPECT_DOUBLE_EQ (stage.echoSamples(), c.samples) << c.sync;
        if (c.samples > 30000.0)
            continue;

        // The echo of an impulse arrives exactly that late.
        const int n = (int)c.samples + 512;
        const auto out = run (stage, n, [] (int i) { return i == 0 ? 1.0f : 0.0f; });
        int arrival = -1;
        for (int i = 1; i < n && arrival < 0; ++i)
            if (std::abs (out.left[(size_t)i]) > 1.0e-3f)
                arrival = i;
        EXPECT_EQ (arrival, (int)c.samples) << c.sync;
    }
}

// Ping-pong feeds only the left line; each echo crosses to the other side on its way round.
TEST_P (SpaceStageTest, PingPongAlternatesSides)
{
    auto stage = makeStage();
    stage.params.delayOn = true;
    stage.params.pingPong = true;
    stage.params.sync = 0; // 3840 samples
    stage.params.feedback = 0.5f;
    stage.params.tone = 0.0f;
    stage.params.delayDuck = 0.0f;
    stage.params.delayMix = 1.0f;
    run (stage, 48000, [] (int) { return 0.0f; });
    const auto out = run (stage, 4 * 3840 + 64, [] (int i) { return i == 0 ? 1.0f : 0.0f; });
    const auto at = [] (const std::vector<float>& x, int echo) { return std::abs (x[(size_t)(echo * 3840)]); };
    EXPECT_GT (at (out.left, 1), 0.9f);
    EXPECT_LT (at (out.right, 1), 1.0e-4f);
    EXPECT_GT (at (out.right, 2), 0.45f);
    EXPECT_LT (at (out.left, 2), 1.0e-4f);
    EXPECT_GT (at (out.left, 3), 0.2f);
    EXPECT_LT (at (out.right, 3), 1.0e-4f);
}

// Feedback 0.9 with tone +1 is held to 0.985 / 10^(4/40) ≈ 0.78.
TEST_P (SpaceStageTest, FeedbackCeiling)
{
    auto stage = makeStage();
    stage.params.delayOn = true;
    stage.params.feedback = 0.9f;
    stage.params.tone = 1.0f;
    run (stage, 2048, [] (int) { return 0.0f; });
    EXPECT_NEAR (stage.feedbackCeiling(), 0.985 / std::pow (10.0, 0.1), 1.0e-5);
    EXPECT_NEAR (stage.feedbackNow(), 0.7824f, 1.0e-3f);
}

// Booth and Room share the tank row and pattern; only the settings differ.
TEST_P (SpaceStageTest, SpacesMapToTankRows)
{
    struct Case
    {
        int space, row;
        float size, diffusion;
    };
    for (const auto& c :
         { Case{ 0, 3, 0.55f, 0.7f }, Case{ 1, 2, 0.85f, 0.9f }, Case{ 2, 3, 0.85f, 0.7f }, Case{ 3, 0, 0.85f, 0.7f },
           Case{ 4, 1, 0.85f, 0.7f }, Case{ 5, 4, 0.85f, 0.7f }, Case{ 9, 2, 0.85f, 0.7f } })
    {
        EXPECT_EQ (SpaceStage::spaceTankRow (c.space), c.row) << c.space;
        auto stage = makeStage();
        stage.params.reverbOn = true;
        stage.setSpace (c.space);
        const auto s = stage.reverbSettings();
        EXPECT_EQ (s.sizeFactor, c.size) << c.space;
        EXPECT_EQ (s.diffusion, c.diffusion) << c.space;
        EXPECT_EQ (stage.reverbTank().getProfile().lineMs[0], cavorn::dsp::kSpaceProfiles[c.row].lineMs[0]);
    }
}

// Revision 2 ducks a steady voice by 15 dB × amount; revision 1 toward 1 − min (4p, 1) × amount.
TEST_P (SpaceStageTest, DuckingOfASteadyVoice)
{
    struct Case
    {
        float level, amount, revision2, revision1;
    };
    for (const auto& c :
         { Case{ 0.1f, 1.0f, 0.17783f, 0.6f }, Case{ 0.3f, 1.0f, 0.17783f, 0.0f }, Case{ 0.1f, 0.5f, 0.42170f, 0.8f } })
    {
        auto stage = makeStage();
        stage.params.delayOn = true;
        stage.params.delayDuck = c.amount;
        run (stage, 48000, [&] (int) { return c.level; });
        EXPECT_NEAR (stage.echoDuckGain(), GetParam() >= 2 ? c.revision2 : c.revision1, 2.0e-3f) << c.level;
    }
}

// A space change fades the reverb out over 1 / 0.0006 samples, switches, and fades back in.
TEST_P (SpaceStageTest, SpaceChangeFadesOutAndIn)
{
    auto stage = makeStage();
    stage.params.reverbOn = true;
    stage.params.space = 1;
    const auto noise = [] (int i) { return daskel::test::sine (330.0, 48000.0, i, 0.2f); };
    run (stage, 4096, noise);
    ASSERT_EQ (stage.currentSpace(), 1);
    stage.params.space = 3;
    run (stage, 1, noise);
    EXPECT_EQ (stage.pendingSpace(), 3);
    EXPECT_NEAR (stage.spaceFadeNow(), 1.0f - 0.0006f, 1.0e-6f);
    run (stage, 1600, noise);
    EXPECT_EQ (stage.currentSpace(), 1);
    run (stage, 100, noise);
    EXPECT_EQ (stage.currentSpace(), 3);
    EXPECT_LT (stage.spaceFadeNow(), 0.1f);
    run (stage, 1700, noise);
    EXPECT_EQ (stage.spaceFadeNow(), 1.0f);
}

// Both effects off: the output is the input, and the wet level decays.
TEST_P (SpaceStageTest, BothOffPassesTheInput)
{
    auto stage = makeStage();
    const auto signal = [] (int i) { return daskel::test::sine (440.0, 48000.0, i, 0.5f); };
    const auto out = run (stage, 9600, signal);
    for (int i = 0; i < 9600; ++i)
        ASSERT_EQ (out.left[(size_t)i], signal (i)) << i;
    EXPECT_EQ (stage.activity, 0.0f);
}

// A non-finite value clears the stage at the end of the block.
TEST_P (SpaceStageTest, NonFiniteStateClears)
{
    auto stage = makeStage();
    stage.params.delayOn = stage.params.reverbOn = true;
    stage.params.feedback = 0.8f;
    run (stage, 2048, [] (int i) { return daskel::test::sine (440.0, 48000.0, i, 0.5f); });
    run (stage, 512, [] (int i) { return i == 3 ? std::numeric_limits<float>::quiet_NaN() : 0.0f; });
    // Lines and tank are empty again: silence in gives silence out.
    const auto silent = run (stage, 4096, [] (int) { return 0.0f; });
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (silent.left[(size_t)i], 0.0f) << i;
    const auto after = run (stage, 48000, [] (int i) { return daskel::test::sine (440.0, 48000.0, i, 0.5f); });
    for (float v : after.left)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (std::isfinite (stage.activity));
}

// With the reverb switched off until its return has faded, switching it on again starts from a
// cleared tank: the old tail does not come back.
TEST_P (SpaceStageTest, ReverbRestartsFromAClearedTank)
{
    auto stage = makeStage();
    stage.params.reverbOn = true;
    stage.params.reverbDuck = 0.0f;
    stage.params.decay = 8.0f;
    run (stage, 24000, [] (int i) { return daskel::test::sine (330.0, 48000.0, i, 0.5f); });
    stage.params.reverbOn = false;
    run (stage, 48000, [] (int) { return 0.0f; });
    stage.params.reverbOn = true;
    const auto out = run (stage, 9600, [] (int) { return 0.0f; });
    for (int i = 0; i < 9600; ++i)
        ASSERT_EQ (out.left[(size_t)i], 0.0f) << i;
}

// The vocal chain's line fit.
TEST_P (SpaceStageTest, LineDecayFit)
{
    cavorn::dsp::BandDecayFit fit;
    fit.prepare (48000.0);
    const auto limitOf = [] (const float* t) { return std::min (*std::max_element (t, t + 6) / 3.0f, -0.001f); };

    // Six equal targets: no shelf, the gain alone, nothing pulled down.
    const float equal[6] = { -3, -3, -3, -3, -3, -3 };
    float g[6];
    EXPECT_FALSE (fit.fitLine (equal, g, false));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (g[k], 0.0f);
    EXPECT_EQ (g[5], -3.0f);

    struct Case
    {
        const char* what;
        float targets[6];
        bool refine;
        float sectionLimit;
    };
    for (const auto& c : { Case{ "rising targets overshoot", { -20, -15, -10, -5, -1, -0.5f }, false, 30.0f },
                           Case{ "rising targets, refined", { -20, -15, -10, -5, -1, -0.5f }, true, 48.0f },
                           Case{ "targets above 0 dB", { 2, 2, 1, 1, 0.5f, 0.5f }, false, 30.0f },
                           Case{ "targets 40 dB apart", { 0, -40, 0, -40, 0, -40 }, false, 30.0f },
                           Case{ "targets 40 dB apart, refined", { 0, -40, 0, -40, 0, -40 }, true, 48.0f } })
    {
        float out[6];
        fit.fitLine (c.targets, out, c.refine);
        EXPECT_LE (fit.cascadePeakDb (out), limitOf (c.targets) + 1.0e-3f) << c.what;
        EXPECT_LE (fit.cascadePeakDb (out), -0.001f + 1.0e-3f) << c.what;
        for (int k = 0; k < 5; ++k)
            EXPECT_LE (std::abs (out[k]), c.sectionLimit) << c.what;
    }
    // A cascade that would reach above its limit is pulled down to it: −0.001 dB for targets above 0 dB,
    // a third of the highest target otherwise.
    for (const auto& peaked :
         { std::array<float, 6>{ 0, 0, 0, 0, 2, 2 }, std::array<float, 6>{ -30, -30, -30, -0.3f, -0.3f, -0.3f } })
    {
        EXPECT_TRUE (fit.fitLine (peaked.data(), g, false));
        EXPECT_NEAR (fit.cascadePeakDb (g), limitOf (peaked.data()), 1.0e-3f);
    }

    // The right-hand-side solve agrees with the inverse.
    cavorn::dsp::Matrix6 m{};
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k)
            m[(size_t)r][(size_t)k] = (r == k ? 4.0f : 0.0f) + 0.3f * (float)((r * 7 + k * 3) % 5);
    const std::array<float, 6> rhs{ 1, -2, 3, 0.5f, -1, 2 };
    const auto x = cavorn::dsp::solveLinear6 (m, rhs);
    const auto inverse = cavorn::dsp::solveLinear6 (m);
    for (int r = 0; r < 6; ++r)
    {
        float expected = 0.0f;
        for (int k = 0; k < 6; ++k)
            expected += inverse[(size_t)r][(size_t)k] * rhs[(size_t)k];
        EXPECT_NEAR (x[(size_t)r], expected, 1.0e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P (Revisions, SpaceStageTest, ::testing::Values (1, 2));
