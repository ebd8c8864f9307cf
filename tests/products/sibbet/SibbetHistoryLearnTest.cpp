/*
 * Checks the path from recorded dry audio to learned settings, along with the ring through which
 * the engine hands events to readers. The ring and the history are first driven by hand, with
 * counts chosen to run past their capacity, and then through a running engine or processor. The
 * learning maths is fed made-up frame records, so that each expected band and amount can be worked
 * out on paper. The processor tests join the two: audio goes in through blocks, the history keeps
 * it, and learn() either sets new values or leaves the old ones. A prepare starts the history
 * afresh, which the order of steps in those tests relies on.
 */
#include "products/sibbet/dsp/DryHistory.h"
#include "products/sibbet/dsp/EventRing.h"
#include "products/sibbet/dsp/LearnFit.h"
#include "tests/products/sibbet/EngineHarness.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

using namespace sibbet;
using sibbet::test::Signals;

// Writes one event more than the ring can hold, so index 64 lands in the slot of index 0. A reader
// asks by generation and index, and gets false when the slot now holds something else.
TEST (SibbetEventRing, SlotsAreReusedAndReadersCheckTheIndex)
{
    engine::EventRing ring;
    for (int i = 0; i < 65; ++i)
    {
        engine::PublishedEvent e;
        e.generation = 3;
        e.index = i;
        e.start = i * 0.1;
        ring.writeEvent (e);
        // The header follows its event, so a count of i + 1 covers only events that are already
        // written.
        ring.writeHeader ({ 3, i + 1 });
    }

    engine::EventRingHeader header;
    ASSERT_TRUE (ring.readHeader (header));
    EXPECT_EQ (header.generation, 3);
    EXPECT_EQ (header.count, 65);

    engine::PublishedEvent e;
    EXPECT_FALSE (ring.readEvent (3, 0, e)); // slot 0 now holds event 64
    ASSERT_TRUE (ring.readEvent (3, 64, e));
    EXPECT_EQ (e.index, 64);
    EXPECT_DOUBLE_EQ (e.start, 6.4);
    EXPECT_FALSE (ring.readEvent (2, 64, e)); // an older generation
    // Index 1 is the oldest event left: 65 were written and only index 0 was overwritten.
    ASSERT_TRUE (ring.readEvent (3, 1, e));
    EXPECT_EQ (e.index, 1);
}

// Events published by the engine carry the spectra of their deepest moment
// on the Precise path, and only the Live mark on the Live path.
TEST (SibbetEventRing, EnginePublishesEventsWithTheirSnapshot)
{
    for (bool live : { false, true })
    {
        test::EngineHarness h;
        h.live = live;
        h.params = test::EngineHarness::reducing();
        const auto input = Signals::esses (48000, Signals::every (9600, 2400, 4));
        std::vector<std::vector<float>> io{ input, input };
        h.run (io);

        engine::EventRingHeader header;
        ASSERT_TRUE (h.engine.events().readHeader (header));
        EXPECT_EQ (header.generation, h.engine.generation());
        ASSERT_EQ (header.count, 3) << live; // the fourth ess is still pending

        engine::PublishedEvent e;
        ASSERT_TRUE (h.engine.events().readEvent (header.generation, 1, e));
        // Index 1 is the second ess, 0.3 s into the input.
        EXPECT_NEAR (e.start, 0.3, 0.01);
        EXPECT_GT (e.peakReductionDb, 3.0f);
        EXPECT_GT (e.peakScore, 0.5f);
        EXPECT_EQ (e.snapshot.index, 1);
        if (live)
        {
            EXPECT_EQ (e.snapshot.status, engine::PeakSnapshot::statusLive);
            EXPECT_EQ (e.snapshot.measured, 0);
        }
        else
        {
            EXPECT_EQ (e.snapshot.status, engine::PeakSnapshot::statusMeasured);
            EXPECT_EQ (e.snapshot.measured, 1);
            // 187.5 Hz is 48000 / 256. Bin 40 is therefore at 7500 Hz, inside the band, and bin 5
            // at 937.5 Hz, below it, where the output must equal the input.
            EXPECT_FLOAT_EQ (e.snapshot.binWidth, 187.5f);
            // The modelled output lies below the input inside the band.
            EXPECT_LT (e.snapshot.outputDb[40], e.snapshot.inputDb[40] - 1.0f);
            EXPECT_FLOAT_EQ (e.snapshot.outputDb[5], e.snapshot.inputDb[5]);
        }
    }
}

TEST (SibbetDryHistory, ReadsOnlyWhatFollowsPrepare)
{
    engine::DryHistory history;
    // The value 9 occurs nowhere else before the first read, so any sample surviving the prepare
    // would break the count of zeros below.
    for (int i = 0; i < 1000; ++i)
        history.push (9.0f); // before prepare: never read
    history.publish();
    history.prepare (48000.0);
    for (int i = 0; i < 3 * 48000; ++i)
        history.push (i % 2 == 0 ? 0.5f : -0.5f);
    history.publish();

    std::vector<float> out;
    double rate = 0.0;
    std::int64_t available = 0;
    ASSERT_TRUE (history.readRecent (out, rate, available));
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (available, 144000);
    ASSERT_EQ (out.size(), 262144u);
    // The result always has the full 262144 samples, with the newest at the end. Here 144000 were
    // pushed, so the first 262144 - 144000 = 118144 are zeros.
    EXPECT_EQ (std::count (out.begin(), out.begin() + 118144, 0.0f), 118144);
    EXPECT_EQ (out[118144], 0.5f);
    EXPECT_EQ (out.back(), -0.5f);

    // Past the capacity only the newest samples remain, and the count is not capped.
    for (int i = 0; i < 200000; ++i)
        history.push ((float)i);
    history.publish();
    ASSERT_TRUE (history.readRecent (out, rate, available));
    EXPECT_EQ (available, 344000);
    EXPECT_EQ (out.back(), 199999.0f);
    // 344000 pushed less 262144 kept leaves 81856 dropped. Sample 81856 has an even index in the
    // alternating run, hence +0.5.
    EXPECT_EQ (out.front(), 0.5f);          // sample 81856 since prepare
    EXPECT_EQ (out[262144 - 200000], 0.0f); // the first of the later run
    EXPECT_EQ (out[262144 - 199999], 1.0f);
}

TEST (SibbetLearn, FitsBandAmountAndCalibrationToEssFrames)
{
    // Builds count identical ess frames plus one that must not count. The first value lies m - 2
    // above the third, so m alone steers the learned amount while the centroid steers the band.
    const auto frames = [] (int count, float centroid, float m, float over)
    {
        std::vector<engine::FrameRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back ({ 10.0f + m - 2.0f, centroid, 10.0f, 0.7f, over });
        records.push_back ({ 0.0f, 100.0f, 0.0f, 0.59f, 0.0f }); // not ess-like: ignored
        return records;
    };

    struct Case
    {
        float centroid, m;
        float lo, hi, amount;
    };
    // The band runs from 0.71 to 1.41 times the centroid: 8000 gives 5680 and 11280. Its ends are
    // held to the parameter limits, so 1000 gives 1000 rather than 710, and 22000 gives 20000 at
    // the top. The amount follows 300 / m: 2 gives 150, 4 gives 75 and 10 gives 30. At m = 20 it
    // stays at 30 instead of falling to 15, and the very small 0.4 gives 100, not the top of the
    // range.
    const Case cases[] = {
        { 8000.0f, 2.0f, 5680.0f, 11280.0f, 150.0f },  { 8000.0f, 10.0f, 5680.0f, 11280.0f, 30.0f },
        { 8000.0f, 20.0f, 5680.0f, 11280.0f, 30.0f },  { 8000.0f, 0.4f, 5680.0f, 11280.0f, 100.0f },
        { 22000.0f, 4.0f, 15620.0f, 20000.0f, 75.0f }, // lo x 1.4 above 20 kHz
        { 1000.0f, 4.0f, 1000.0f, 1410.0f, 75.0f },
    };
    for (const auto& c : cases)
    {
        const auto result = engine::learnFromFrames (frames (40, c.centroid, c.m, 9.0f));
        ASSERT_TRUE (result.has_value());
        EXPECT_NEAR (result->bandLoHz, c.lo, 0.01f) << c.centroid;
        EXPECT_NEAR (result->bandHiHz, c.hi, 0.01f) << c.centroid;
        EXPECT_NEAR (result->amount, c.amount, 1.0e-3f) << c.m;
        EXPECT_NEAR (result->refCalDb, 3.0f, 1.0e-5f);
    }

    // These are 40 records, but only 39 of them are ess frames, so the ignored one does not help
    // to reach the minimum.
    EXPECT_FALSE (engine::learnFromFrames (frames (39, 8000.0f, 4.0f, 9.0f)).has_value());
    // The values are sorted first and the position is rounded down, with no interpolation: 0.9 x 4
    // = 3.6 picks position 3 of 1, 2, 3, 4, 5, which is 4.
    EXPECT_EQ (engine::percentile ({ 5.0f, 1.0f, 4.0f, 2.0f, 3.0f }, 0.1f), 1.0f);
    EXPECT_EQ (engine::percentile ({ 5.0f, 1.0f, 4.0f, 2.0f, 3.0f }, 0.9f), 4.0f);
}

// Goes through two refusals and one success on the same processor. After a refusal the parameters
// must still have their defaults, which also makes them the starting point for the next step.
TEST (SibbetLearn, ProcessorLearnsFromItsHistoryOrChangesNothing)
{
    SibbetAudioProcessor p;
    p.prepareToPlay (48000.0, 480);
    const auto esses = Signals::esses (48000 * 4, Signals::every (9600, 3360, 19));

    // One second is too little history.
    test::run (p, { { esses.begin(), esses.begin() + 48000 }, { esses.begin(), esses.begin() + 48000 } }, 480);
    EXPECT_FALSE (p.learn());
    EXPECT_EQ (test::getValue (p, "bandLo"), 4500.0f);
    EXPECT_EQ (p.refCalDb.load(), 0.0f);

    // Enough history, but no esses in it since the last prepare.
    p.prepareToPlay (48000.0, 480);
    std::vector<float> quiet ((size_t)(48000 * 3), 0.0f);
    test::run (p, { quiet, quiet }, 480);
    EXPECT_FALSE (p.learn());
    EXPECT_EQ (test::getValue (p, "amount"), 100.0f);

    p.prepareToPlay (48000.0, 480);
    test::run (p, { esses, esses }, 480);
    ASSERT_TRUE (p.learn());
    EXPECT_NE (test::getValue (p, "bandLo"), 4500.0f);
    // The factor is just under 1.4, leaving room for both edges being rounded to whole hertz.
    EXPECT_GT (test::getValue (p, "bandHi"), test::getValue (p, "bandLo") * 1.39f);
    EXPECT_NE (p.refCalDb.load(), 0.0f);
}

// Three seconds after a prepare (Live: no dry delay) the history LEARN reads
// is 262144 samples whose first 118144 were never written.
TEST (SibbetLearn, HistoryThreeSecondsAfterPrepare)
{
    SibbetAudioProcessor p;
    // Set before the prepare, so the path is already Live when the first block arrives. A dry
    // delay would put zeros in front and move the first non-zero sample past 118144.
    test::setValue (p, "latencyMode", 1.0f);
    p.prepareToPlay (48000.0, 480);
    const std::vector<float> tone ((size_t)(3 * 48000), 0.25f);
    test::run (p, { tone, tone }, 480);

    std::vector<float> history;
    double rate = 0.0;
    std::int64_t available = 0;
    ASSERT_TRUE (p.dryHistory.readRecent (history, rate, available));
    EXPECT_EQ (available, 144000);
    // The tone is a constant 0.25, so the first non-zero value marks the first written sample.
    const auto firstWritten = std::find_if (history.begin(), history.end(), [] (float v) { return v != 0.0f; });
    EXPECT_EQ (firstWritten - history.begin(), 118144);
    EXPECT_EQ (history.back(), 0.25f);
}
