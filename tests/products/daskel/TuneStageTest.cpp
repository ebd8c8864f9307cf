/*
 * Checks the pitch tracker and the note choice, glide and delay of the tune stage, under revisions
 * 1 and 2. Tests either push audio through process and let the tracker find the pitch, or write an
 * estimate straight into a prepared stage and call retarget, which leaves the audio out. They then
 * read what the stage publishes, such as target note, correction in semitones and ratio. The
 * chosen note carries over from one estimate to the next within a stage.
 */
#include "products/daskel/chain/TuneStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::TuneStage;
using daskel::test::StereoBlock;

class TuneStageTest : public ::testing::TestWithParam<int>
{
protected:
    // A stage at 48 kHz with the revision under test and no humanize.
    void setUp (TuneStage& stage, double rate = 48000.0)
    {
        stage.setRevision (GetParam());
        stage.prepare (rate, 2);
        // Any humanize would leave part of a small deviation in place, and most tests here expect
        // the full correction.
        stage.params.humanize = 0.0f;
    }

    // The stage's view of one estimate of this frequency.
    static void estimateAt (TuneStage& stage, double frequency)
    {
        stage.lastEstimate = { (float)frequency, 0.05f, true };
        // No audio runs, so the frequency reaches the note choice without tracker error; calling
        // this again on the same stage keeps the note it held.
        stage.retarget();
    }

    // Equal temperament with note 69 at 440 Hz: 81 gives 880 Hz, and fractions such as 69.3 are
    // allowed.
    static double hertz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

    static void runSine (TuneStage& stage, double frequency, int samples)
    {
        StereoBlock block (samples, [=] (int, int i) { return daskel::test::sine (frequency, 48000.0, i, 0.5f); });
        for (int at = 0; at < samples; at += 512)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (512, samples - at));
        }
    }
};

TEST_P (TuneStageTest, TrackerSizesFollowTheRate)
{
    struct Case
    {
        double stageRate;
        int window, maxLag, minLag, hop, fftSize;
        bool spread;
    };
    // The tracker runs at half the stage rate, 24 and 96 kHz here. Window and hop stay at 21.3 ms
    // and 2.67 ms, and the longest lag at 80 Hz (24000 / 300 = 96000 / 1200). The shortest lag
    // only doubles, so the upper limit moves from 1200 to 2400 Hz.
    for (const auto& c :
         { Case{ 48000.0, 512, 300, 20, 64, 2048, false }, Case{ 192000.0, 2048, 1200, 40, 256, 8192, true } })
    {
        TuneStage stage;
        setUp (stage, c.stageRate);
        const auto& t = stage.pitchTracker();
        EXPECT_EQ (t.getRate(), c.stageRate / 2.0);
        EXPECT_EQ (t.windowLength(), c.window) << c.stageRate;
        EXPECT_EQ (t.longestLag(), c.maxLag) << c.stageRate;
        EXPECT_EQ (t.shortestLag(), c.minLag) << c.stageRate;
        EXPECT_EQ (t.hopSize(), c.hop) << c.stageRate;
        EXPECT_EQ (t.transformSize(), c.fftSize) << c.stageRate;
        EXPECT_EQ (t.spreadsWork(), c.spread) << c.stageRate;
    }

    // Spread work completes the estimate two thirds of a hop after the frame.
    for (bool allow : { false, true })
    {
        daskel::dsp::PitchTracker tracker;
        tracker.prepare (96000.0, allow);
        int first = -1;
        for (int i = 1; i <= 1000 && first < 0; ++i)
            if (tracker.pushSample (daskel::test::sine (200.0, 96000.0, i)))
                first = i;
        // Counting starts at 1, so this is the number of samples pushed. The hop is 256 at 96 kHz,
        // and two thirds of it, 170.67, are cut to 170.
        EXPECT_EQ (first, allow ? 256 + 170 : 256);
    }
}

TEST_P (TuneStageTest, SinesAreTrackedAndCorrectedTowardTheScale)
{
    struct Case
    {
        double frequency;
        float amount;
        double note, correction;
        bool voiced;
    };
    const double off = 12.0 * std::log2 (440.0 / 452.0); // 452 Hz is about 47 cents sharp of A
    // 70 Hz lies below the 80 Hz that the longest lag of 300 reaches at 24 kHz, so it must come
    // back unvoiced.
    for (const auto& c : { Case{ 440.0, 1.0f, 69.0, 0.0, true }, Case{ 452.0, 1.0f, 69.0, off, true },
                           Case{ 452.0, 0.5f, 69.0, 0.5 * off, true }, Case{ 70.0, 1.0f, -1.0, 0.0, false } })
    {
        TuneStage stage;
        setUp (stage);
        stage.params.scale = 1; // C major
        stage.params.amount = c.amount;
        runSine (stage, c.frequency, 24000);
        EXPECT_EQ (stage.lastEstimate.voiced, c.voiced) << c.frequency;
        if (!c.voiced)
        {
            EXPECT_EQ (stage.targetRatio(), 1.0);
            EXPECT_EQ (stage.correctionSemitones, 0.0);
            continue;
        }
        EXPECT_NEAR (stage.lastEstimate.frequencyHz, c.frequency, 0.5) << c.frequency;
        EXPECT_EQ (stage.lastTargetNote(), c.note) << c.frequency;
        // Negative for a sharp voice: 452 Hz needs −0.466 semitone, a ratio of 0.9735, and half as
        // many semitones at amount 0.5.
        EXPECT_NEAR (stage.correctionSemitones, c.correction, 0.02) << c.frequency;
        EXPECT_NEAR (stage.targetRatio(), std::pow (2.0, c.correction / 12.0), 0.002) << c.frequency;
    }
}

// Through either path a 452 Hz voice comes out at 440 Hz, or half-way (in pitch) at amount 0.5.
TEST_P (TuneStageTest, ShiftedVoiceLandsOnTheNote)
{
    struct Case
    {
        int path;
        float amount;
        double expected;
    };
    // Half-way in pitch is the geometric mean, 445.96 Hz.
    for (const auto& c : { Case{ 0, 1.0f, 440.0 }, Case{ 1, 1.0f, 440.0 }, Case{ 1, 0.5f, std::sqrt (440.0 * 452.0) } })
    {
        TuneStage stage;
        setUp (stage);
        stage.params.scale = 1;
        stage.params.path = c.path;
        stage.params.amount = c.amount;
        // Full speed gives the shortest glide, 0.5 ms, so the ratio has settled long before the
        // half that is measured.
        stage.params.speed = 1.0f;
        StereoBlock block (48000, [] (int, int i) { return daskel::test::sine (452.0, 48000.0, i, 0.5f); });
        for (int at = 0; at < 48000; at += 512)
        {
            float* p[2] = { block.left.data() + at, block.right.data() + at };
            stage.process (p, std::min (512, 48000 - at));
        }
        // Frequency from the first and last upward zero crossings of the second half.
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (int i = 24001; i < 48000; ++i)
        {
            const float a = block.left[(size_t)i - 1], b = block.left[(size_t)i];
            if (a < 0.0f && b >= 0.0f)
            {
                // Places the crossing on a straight line between the samples: a = −0.01 and b =
                // 0.03 put it a quarter of a sample after i − 1.
                const double at = i - 1 + a / (a - b);
                if (first < 0.0)
                    first = at;
                last = at;
                ++crossings;
            }
        }
        ASSERT_GT (crossings, 100);
        EXPECT_NEAR (48000.0 * (crossings - 1) / (last - first), c.expected, 0.5) << c.path << " " << c.amount;
    }
}

// The ratio glides with τ = (1 − speed)²·0.4 s + 0.5 ms.
TEST_P (TuneStageTest, RetuneSpeedSetsTheTimeConstant)
{
    for (float speed : { 0.0f, 0.5f, 1.0f })
    {
        TuneStage stage;
        setUp (stage);
        stage.params.speed = speed;
        estimateAt (stage, 452.0);
        const double tau = (1.0 - speed) * (1.0 - speed) * 0.4 + 0.0005;
        // Share of the remaining distance covered per sample; at speed 1, τ is 24 samples and the
        // share about 0.041.
        EXPECT_NEAR (stage.ratioSmoothingNow(), 1.0 - std::exp (-1.0 / (tau * 48000.0)), 1.0e-9) << speed;
    }
}

TEST_P (TuneStageTest, NoteChoice)
{
    struct Step
    {
        double note;
        double target;
    };
    struct Case
    {
        const char* what;
        int scale;
        bool allNotesOff;
        std::vector<Step> steps;
    };
    // 61 is midway between 60 and 62, and 65.5 between 64 and 67. In the last case 69.55 is
    // already nearer to 70, yet the held 69 stays; 69.7 is far enough past the middle to change
    // it.
    const std::vector<Case> cases = {
        { "every note off leaves the voice alone", 0, true, { { 69.3, -1.0 } } },
        { "midway between two notes picks the lower", 6, false, { { 61.0, 60.0 }, { 65.5, 64.0 } } },
        { "hysteresis of 0.15 semitone", 0, false, { { 69.3, 69.0 }, { 69.55, 69.0 }, { 69.7, 70.0 } } },
    };
    for (const auto& c : cases)
    {
        TuneStage stage;
        setUp (stage);
        stage.params.scale = c.scale;
        if (c.allNotesOff)
            stage.params.noteEnabled.fill (false);
        // All steps of a case share one stage, since the hysteresis depends on the note chosen
        // before.
        for (const auto& s : c.steps)
        {
            estimateAt (stage, hertz (s.note));
            EXPECT_EQ (stage.lastTargetNote(), s.target) << c.what << " at " << s.note;
            if (s.target < 0.0)
            {
                EXPECT_EQ (stage.targetRatio(), 1.0) << c.what;
                EXPECT_EQ (stage.correctionSemitones, 0.0) << c.what;
            }
        }
    }
}

// Humanize 1 keeps deviations well inside 0.2 semitone mostly uncorrected.
TEST_P (TuneStageTest, HumanizeKeepsSmallDeviations)
{
    struct Case
    {
        double deviation, kept;
    };
    // The second number is the share of the correction that is still applied: 0.05 semitone off is
    // moved by about 0.0015, 0.45 off by about 0.43.
    for (const auto& c : { Case{ 0.05, 0.03 }, Case{ 0.2, 0.39 }, Case{ 0.4, 0.93 }, Case{ 0.45, 0.96 } })
    {
        TuneStage stage;
        setUp (stage);
        stage.params.humanize = 1.0f;
        estimateAt (stage, hertz (69.0 - c.deviation));
        EXPECT_NEAR (stage.correctionSemitones / c.deviation, c.kept, 0.01) << c.deviation;
    }
}

// Classic delays by 4 samples, Natural by ceil (rate / 80); Track forces Classic.
TEST_P (TuneStageTest, MeasuredDelays)
{
    struct Case
    {
        int path;
        bool track;
        int delay;
    };
    // At 48 kHz Natural takes 48000 / 80 = 600 samples; the last case asks for it too, and Track
    // brings it down to 4.
    for (const auto& c : { Case{ 0, false, 4 }, Case{ 1, false, 600 }, Case{ 1, true, 4 } })
    {
        TuneStage stage;
        setUp (stage);
        stage.params.path = c.path;
        stage.trackMode = c.track;
        EXPECT_EQ (stage.signalDelay(), c.delay);
        StereoBlock block (2048, [] (int, int i) { return i == 100 ? 1.0f : 0.0f; });
        stage.process (block.pointers(), 2048);
        int arrival = -1;
        for (int i = 0; i < 2048 && arrival < 0; ++i)
            if (std::abs (block.left[(size_t)i]) > 0.5f)
                arrival = i;
        EXPECT_EQ (arrival, 100 + c.delay) << c.path << c.track;
    }
}

INSTANTIATE_TEST_SUITE_P (Revisions, TuneStageTest, ::testing::Values (1, 2));
