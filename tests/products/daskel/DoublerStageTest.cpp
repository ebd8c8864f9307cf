#include "products/daskel/chain/DoublerStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::DoublerStage;
using daskel::test::StereoBlock;

class DoublerStageTest : public ::testing::TestWithParam<int>
{
protected:
    DoublerStage makeStage (int channels = 2)
    {
        DoublerStage stage;
        stage.setRevision (GetParam());
        stage.prepare (48000.0, channels);
        stage.params.enabled = true;
        return stage;
    }

    static StereoBlock run (DoublerStage& stage, int from, int count, const std::function<float (int, int)>& signal)
    {
        StereoBlock block (count, [&] (int c, int i) { return signal (c, from + i); });
        for (int at = 0; at < count; at += 256)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (256, count - at));
        }
        return block;
    }
};

namespace
{
float voiceSignal (int, int i)
{
    return daskel::test::sine (220.0, 48000.0, i, 0.3f) + daskel::test::sine (1330.0, 48000.0, i, 0.1f);
}
} // namespace

// Once the level is below 0.0001 the voice passes bit for bit.
TEST_P (DoublerStageTest, SilentLevelPassesBitExact)
{
    auto stage = makeStage();
    run (stage, 0, 4800, voiceSignal);
    stage.params.enabled = false;
    run (stage, 4800, 9600, voiceSignal);
    const auto out = run (stage, 14400, 4800, voiceSignal);
    EXPECT_FALSE (stage.isActive());
    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_EQ (out.left[(size_t)i], voiceSignal (0, 14400 + i));
        ASSERT_EQ (out.right[(size_t)i], voiceSignal (1, 14400 + i));
    }
}

// Voice delays: the spread × 0.4, 0.6, 0.8, 1.0, plus 3 samples (so time 0 gives 3).
TEST_P (DoublerStageTest, VoiceDelays)
{
    for (float ms : { 0.0f, 10.0f, 40.0f })
    {
        auto stage = makeStage();
        stage.params.timeSpreadMs = ms;
        run (stage, 0, 256, voiceSignal);
        const double factors[] = { 0.4, 0.6, 0.8, 1.0 };
        for (int v = 0; v < 4; ++v)
            EXPECT_NEAR (stage.voiceDelay (v), ms * 0.001 * 48000.0 * factors[v] + 3.0, 1.0e-3) << ms;
    }
}

// Width 0 puts every voice in the centre (√0.5 each side); a one-channel instance gets both sums.
TEST_P (DoublerStageTest, WidthAndChannels)
{
    auto centre = makeStage();
    centre.params.width = 0.0f;
    const auto c = run (centre, 0, 9600, voiceSignal);
    EXPECT_EQ (c.left, c.right);

    auto wide = makeStage();
    wide.params.width = 1.0f;
    const auto w = run (wide, 0, 9600, voiceSignal);
    EXPECT_NE (w.left, w.right);

    auto mono = makeStage (1);
    mono.params.width = 1.0f;
    const auto m = run (mono, 0, 9600, voiceSignal);
    for (int i = 0; i < 9600; ++i)
    {
        const float x = voiceSignal (0, i);
        ASSERT_NEAR (m.left[(size_t)i] - x, (w.left[(size_t)i] - x) + (w.right[(size_t)i] - x), 1.0e-5f) << i;
        // At full width each voice sits on one side with gain 1, so the single channel holds every
        // voice once; in the centre each side gets √0.5 of every voice.
        ASSERT_NEAR (c.left[(size_t)i] - x, std::sqrt (0.5f) * (m.left[(size_t)i] - x), 1.0e-5f) << i;
    }
}

// Switched on after silence the shifters start primed: the copies sound from
// the first samples in proportion to the rising level, as they do later on.
TEST_P (DoublerStageTest, PrimedStart)
{
    auto stage = makeStage();
    stage.params.enabled = false;
    run (stage, 0, 9600, voiceSignal);
    stage.params.enabled = true;
    const auto out = run (stage, 9600, 24000, voiceSignal);
    const auto loudness = [&] (int from, int to)
    {
        double wet = 0.0, level = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double w = out.left[(size_t)i] - voiceSignal (0, 9600 + i);
            const double l = 0.5 * (1.0 - std::pow (0.999, i + 1));
            wet += w * w;
            level += l * l;
        }
        return 10.0 * std::log10 (wet / level);
    };
    EXPECT_NEAR (loudness (50, 900), loudness (19000, 24000), 4.5);
}

// A time change crossfades each voice from its old delay to the new one over 30 ms.
TEST_P (DoublerStageTest, TimeChangeCrossfades)
{
    auto stage = makeStage();
    stage.params.timeSpreadMs = 5.0f;
    run (stage, 0, 4800, voiceSignal);
    stage.params.timeSpreadMs = 35.0f;
    run (stage, 4800, 1, voiceSignal);
    EXPECT_NEAR (stage.voiceDelay (3), 35.0 * 48.0 + 3.0, 1.0e-3);
    EXPECT_EQ (stage.voiceCrossfade (3), 0.0f);
    run (stage, 4801, 720, voiceSignal);
    EXPECT_NEAR (stage.voiceCrossfade (3), 0.5f, 0.01f);
    run (stage, 5521, 719, voiceSignal);
    EXPECT_LT (stage.voiceCrossfade (3), 1.0f);
    run (stage, 6240, 1, voiceSignal);
    EXPECT_EQ (stage.voiceCrossfade (3), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Revisions, DoublerStageTest, ::testing::Values (1, 2));
