/*
 * Checks the colour stage against a shaper and a shelf computed alongside it, then the stereo
 * fold's choice of signal and the preparation of the pitch shifter's delay. The stage tests take a
 * prepared stage from makeStage, change its parameters and send a signal through run; the fold
 * tests call the fold sample by sample, since its decisions and crossfades depend on exact sample
 * counts. Every test runs for revisions 1 and 2.
 */
#include "products/daskel/chain/ColourStage.h"
#include "products/daskel/chain/StereoFold.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::ColourStage;
using daskel::test::StereoBlock;

class ColourStageTest : public ::testing::TestWithParam<int>
{
protected:
    ColourStage makeStage (double rate = 48000.0)
    {
        ColourStage stage;
        stage.setRevision (GetParam());
        stage.prepare (rate, 2);
        // Air starts switched off so that the shaper and tone tests measure no shelf on top.
        stage.params.airOn = false;
        return stage;
    }

    static StereoBlock run (ColourStage& stage, int count, const std::function<float (int)>& signal)
    {
        // Both channels carry the same signal, so the tests need to look at the left one only.
        StereoBlock block (count, [&] (int, int i) { return signal (i); });
        for (int at = 0; at < count; at += 512)
        {
            // The stage keeps its state from block to block; 4800 samples go through as nine
            // blocks of 512 and one of 192.
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (512, count - at));
        }
        return block;
    }
};

// Present has no exciter: with tone 0 the stage is the shaper alone. Tape's exciter adds to it.
TEST_P (ColourStageTest, PresentAddsNoExciter)
{
    for (int type : { 2, 0 })
    {
        auto stage = makeStage();
        stage.params.satType = type;
        stage.params.drive = 0.6f;
        const auto signal = [] (int i) { return daskel::test::sine (150.0, 48000.0, i, 0.8f); };
        const auto out = run (stage, 9600, signal);
        float largest = 0.0f;
        // The reference is the bare shaper, called with 1.8 for a drive of 0.6. The largest
        // deviation decides: type 2 may not stray anywhere, type 0 has to stray somewhere.
        for (int i = 0; i < 9600; ++i)
            largest =
                std::max (largest, std::abs (out.left[(size_t)i] - daskel::dsp::shapeSample (type, signal (i), 1.8f)));
        if (type == 2)
            EXPECT_LT (largest, 1.0e-6f);
        else
            EXPECT_GT (largest, 1.0e-3f);
    }
}

// Drive 0 leaves the shaper transparent and the exciter silent; the tone still tilts ±1.5 dB around 1200 Hz.
TEST_P (ColourStageTest, DriveZeroOnlyTilts)
{
    struct Case
    {
        float tone;
        double frequency, changeDb;
    };
    for (const auto& c : { Case{ 1.0f, 40.0, -1.5 }, Case{ 1.0f, 18000.0, 1.5 }, Case{ -1.0f, 40.0, 1.5 },
                           Case{ -1.0f, 18000.0, -1.5 }, Case{ 0.0f, 1000.0, 0.0 } })
    {
        auto stage = makeStage();
        stage.params.drive = 0.0f;
        stage.params.tone = c.tone;
        const auto out = run (stage, 48000, [&] (int i) { return daskel::test::sine (c.frequency, 48000.0, i, 0.5f); });
        const double inDb = 20.0 * std::log10 (0.5 / std::sqrt (2.0));
        // Only the second half is measured, after the filters have settled. A 0.5 sine has an RMS
        // of −9.03 dB, so tone 1 should leave about −10.53 dB at 40 Hz.
        EXPECT_NEAR (daskel::test::rmsDb (out.left, 24000, 48000) - inDb, c.changeDb, 0.1)
            << c.tone << " " << c.frequency;
    }
}

// Air 1 is a 6 dB high shelf, designed at no more than 0.45 × rate.
TEST_P (ColourStageTest, AirShelf)
{
    // At this rate the limit is 0.45 × 24000 = 10800 Hz, so the 16000 Hz asked for below has to be
    // pulled down to it.
    auto stage = makeStage (24000.0);
    stage.params.satOn = false;
    stage.params.airOn = true;
    stage.params.airAmount = 1.0f;
    stage.params.airFrequency = 16000.0f;
    daskel::dsp::Biquad reference;
    daskel::dsp::setShelf (reference, 10800.0f, 6.0f, 24000.0, 1.0f);
    // The single click at sample 7 excites the whole spectrum, so the comparison covers more than
    // the 3000 Hz sine.
    const auto signal = [] (int i) { return daskel::test::sine (3000.0, 24000.0, i, 0.3f) + (i == 7 ? 0.5f : 0.0f); };
    const auto out = run (stage, 4800, signal);
    // The reference filter carries state too, so it must see every sample once and in order for
    // the exact match to hold.
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (out.left[(size_t)i], reference.process (signal (i))) << i;

    auto high = makeStage (24000.0);
    // A fresh stage with the same parameters starts without the filter state left by the first
    // run.
    high.params = stage.params;
    const auto nearNyquist = run (high, 24000, [] (int i) { return daskel::test::sine (11900.0, 24000.0, i, 0.1f); });
    EXPECT_NEAR (daskel::test::rmsDb (nearNyquist.left, 12000, 24000) - 20.0 * std::log10 (0.1 / std::sqrt (2.0)), 6.0,
                 0.2);
}

// The fold's single-channel mode: in at 40 dB, out at 30 dB, only when allowed; side above 4 × mid.
TEST_P (ColourStageTest, StereoFoldSwitching)
{
    using Fold = daskel::dsp::StereoFold;
    const auto feed = [] (Fold& fold, int samples, float left, float right)
    {
        for (int i = 0; i < samples; ++i)
            fold.process (daskel::test::sine (300.0, 48000.0, i, left), daskel::test::sine (300.0, 48000.0, i, right));
    };
    // The four levels lie on either side of the two thresholds: 38 dB is not enough to enter, 41
    // dB is, 35 dB is in between and keeps the mode, and 25 dB leaves it.
    const float db38 = std::pow (10.0f, -38.0f / 20.0f), db41 = std::pow (10.0f, -41.0f / 20.0f);
    const float db35 = std::pow (10.0f, -35.0f / 20.0f);
    const float db25 = std::pow (10.0f, -25.0f / 20.0f);

    for (bool allowed : { true, false })
    {
        Fold fold;
        fold.prepare (48000.0);
        fold.singleChannelAllowed = allowed;
        feed (fold, 48000, 1.0f, db38);
        EXPECT_EQ (fold.mode(), Fold::mid);
        feed (fold, 48000, 1.0f, db41);
        EXPECT_EQ (fold.mode(), allowed ? Fold::left : Fold::mid);
        feed (fold, 96000, 1.0f, db35);
        EXPECT_EQ (fold.mode(), allowed ? Fold::left : Fold::mid);
        feed (fold, 96000, 1.0f, db25);
        EXPECT_EQ (fold.mode(), Fold::mid);
    }

    Fold fold;
    fold.prepare (48000.0);
    // The sum has amplitude 0.1 and the difference 1.9, a ratio of 19. With 0.05 on the right they
    // become 1.05 and 0.95, which favours mid again.
    feed (fold, 4800, 1.0f, -0.9f);
    EXPECT_EQ (fold.mode(), Fold::side);
    feed (fold, 96000, 1.0f, 0.05f);
    EXPECT_EQ (fold.mode(), Fold::mid);

    // A decision that comes during a crossfade is dropped; the next one after it is taken.
    Fold dropped;
    dropped.prepare (48000.0);
    dropped.singleChannelAllowed = true;
    // Decisions fall on every 32nd sample, so this feeds just enough for the first one and leaves
    // its 480-sample crossfade barely begun.
    feed (dropped, 32, 1.0f, 0.0f);
    ASSERT_EQ (dropped.mode(), Fold::left);
    ASSERT_TRUE (dropped.fading());
    dropped.singleChannelAllowed = false;
    // Two more decisions fall inside the crossfade, so the withdrawn permission has no effect yet.
    feed (dropped, 64, 1.0f, 0.0f);
    EXPECT_EQ (dropped.mode(), Fold::left);
    feed (dropped, 480, 1.0f, 0.0f);
    EXPECT_EQ (dropped.mode(), Fold::mid);
}

// Identical channels give the mid signal itself; an opposite pair switches to the side signal with a
// 10 ms raised-cosine crossfade.
TEST_P (ColourStageTest, StereoFoldSignals)
{
    using Fold = daskel::dsp::StereoFold;
    Fold same;
    same.prepare (48000.0);
    same.singleChannelAllowed = GetParam() >= 2;
    for (int i = 0; i < 9600; ++i)
    {
        const float x = daskel::test::sine (300.0, 48000.0, i, 0.5f);
        // Exact equality from the first sample on: folding equal channels may not even cost a
        // rounding error.
        ASSERT_EQ (same.process (x, x), x) << i;
    }

    Fold opposite;
    opposite.prepare (48000.0);
    int switchedAt = -1;
    for (int i = 0; i < 1200; ++i)
    {
        const float x = daskel::test::sine (300.0, 48000.0, i, 0.5f);
        // Read before process, which may itself start the fade; the change from false to true
        // marks the first faded sample.
        const bool wasFading = opposite.fading();
        const float y = opposite.process (x, -x);
        if (switchedAt < 0 && opposite.fading() && !wasFading)
            switchedAt = i;
        if (switchedAt >= 0 && i - switchedAt < 480)
        {
            // The mid signal of an opposite pair is zero, so only the rising side is heard. The
            // fade is 1/480 on the switching sample, and the gain reaches 0.5 at the 240th and 1
            // at the 480th.
            const float fade = (float)(i - switchedAt + 1) / 480.0f;
            ASSERT_NEAR (y, x * (0.5f - 0.5f * std::cos ((float)M_PI * fade)), 1.0e-4f) << i;
        }
        else if (switchedAt >= 0)
        {
            ASSERT_NEAR (y, x, 1.0e-6f) << i;
        }
    }
    // This also fails if no switch came, as −1 % 32 is −1.
    EXPECT_EQ (switchedAt % 32, 31);
    EXPECT_EQ (opposite.mode(), Fold::side);
}

// The octave-up voice's delay: an 80 ms window, a power-of-two ring of at least trunc (0.08 × rate) + 12
// samples, one read voice at ratio 2.
TEST_P (ColourStageTest, PitchShiftDelayPreparation)
{
    struct Case
    {
        double rate;
        float window;
        int ring;
    };
    // The last two rates straddle a ring size: 4084 + 12 = 4096 just fits, while 4086 + 12 = 4098
    // needs 8192.
    for (const auto& c :
         { Case{ 44100.0, 3528.0f, 4096 }, Case{ 48000.0, 3840.0f, 4096 }, Case{ 96000.0, 7680.0f, 8192 },
           Case{ 51050.0, 4084.0f, 4096 }, Case{ 51075.0, 4086.0f, 8192 } })
    {
        cavorn::dsp::PitchShifter shifter;
        // A second voice is set up beforehand to show that the preparation clears it.
        shifter.ratios[1] = 1.5f;
        shifter.voiceCount = 2;
        daskel::dsp::preparePitchShiftDelay (shifter, c.rate);
        EXPECT_FLOAT_EQ (shifter.window, c.window) << c.rate;
        EXPECT_EQ (shifter.line.getSize(), c.ring) << c.rate;
        EXPECT_EQ (shifter.ratios[0], 2.0f);
        EXPECT_EQ (shifter.ratios[1], 0.0f);
        EXPECT_EQ (shifter.voiceCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P (Revisions, ColourStageTest, ::testing::Values (1, 2));
