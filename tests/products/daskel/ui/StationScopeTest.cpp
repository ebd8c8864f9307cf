/*
 * Feeds the scope samples by hand and checks its history, repaint requests, texts and pixels.
 * Samples arrive in two ways: sampleFeed() takes them from the processor's trace feed according to
 * the selected station, while push() puts in a chosen pair and returns whether the change is worth
 * a repaint. The station has to be set first, because moving to another one restarts the history
 * and the next sample then fills the whole line.
 */
#include "products/daskel/ui/StationScope.h"
#include "tests/products/daskel/ui/DaskelUiTestSupport.h"

#include <gtest/gtest.h>

using namespace daskel::test;

namespace
{
struct StationScopeFixture : ::testing::Test
{
    // Declared first because the scope and the feed reference are both built from it; it is
    // therefore also destroyed last.
    DaskelAudioProcessor processor;
    daskel::hw::StationScope scope{ processor.parameters, processor.traceFeed };
    daskel::ui::TraceFeed& feed = processor.traceFeed;
};
} // namespace

// A newly shown station starts as a flat line at its first sample, and that
// first sample is no change worth a repaint.
TEST_F (StationScopeFixture, NewStationStartsFlat)
{
    scope.setStation (7);
    EXPECT_FALSE (scope.push (0.0f, 0.0f));
    scope.setStation (3);
    feed.comp1Db.store (-4.0f);
    feed.comp2Db.store (-2.0f);
    scope.sampleFeed();
    EXPECT_FLOAT_EQ (scope.oldestA(), -4.0f);
    EXPECT_FLOAT_EQ (scope.newestB(), -2.0f);
    // 12 lies past the last station and is held at 7. Coming from 3, the scope starts over, so its
    // oldest sample is the 1.0 pushed next and no longer the -4.0 of station 3.
    scope.setStation (12);
    EXPECT_EQ (scope.station(), 7);
    scope.push (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (scope.oldestA(), 1.0f);
}

// The sum of changes must pass 1.5 cents on TUNE, 0.15 elsewhere; a flat
// signal never repaints.
TEST_F (StationScopeFixture, RepaintsOnlyPastTheStationsThreshold)
{
    struct Case
    {
        int station;
        float step; // a change of 0.9 of the threshold
    };
    for (const Case c : { Case{ 1, 1.35f }, Case{ 0, 0.135f }, Case{ 2, 0.135f }, Case{ 7, 0.135f } })
    {
        SCOPED_TRACE (c.station);
        scope.setStation (c.station);
        scope.push (0.0f, 0.0f);
        for (int i = 0; i < 50; ++i)
            EXPECT_FALSE (scope.push (0.0f, 0.0f));
        EXPECT_FALSE (scope.push (c.step, 0.0f));
        // On TUNE the two steps add up to 1.35 + 1.35 = 2.7 cents, past 1.5; elsewhere 0.135 +
        // 0.135 = 0.27 passes 0.15.
        EXPECT_TRUE (scope.push (c.step * 2.0f, 0.0f)); // 1.8 x the threshold summed
        // The same value again adds nothing. False also shows that the repaint cleared the sum, as
        // a kept 1.8 x would ask for another one.
        EXPECT_FALSE (scope.push (c.step * 2.0f, 0.0f));
    }
}

// Unvoiced TUNE records 0 cents.
TEST_F (StationScopeFixture, UnvoicedTuneRecordsZero)
{
    feed.correctionCents.store (25.0f);
    feed.voiced.store (0);
    scope.setStation (1);
    scope.sampleFeed();
    EXPECT_EQ (scope.newestA(), 0.0f);
    // The feed holds 25 cents throughout; the voiced flag alone decides whether they are recorded.
    feed.voiced.store (1);
    scope.sampleFeed();
    EXPECT_EQ (scope.newestA(), 25.0f);
}

// Title, readout and caption of each station from its newest samples.
TEST_F (StationScopeFixture, ReadoutsAndCaptionsPerStation)
{
    setReal (processor, "satType", 0.0f);
    setReal (processor, "dblVoices", 1.0f);
    setReal (processor, "revDecay", 2.34f);
    setReal (processor, "revPreDelay", 55.7f);
    setReal (processor, "riderRange", 0.5f);
    feed.deHarshBandDb[2].store (-3.24f);
    feed.deEssDb.store (-1.0f);

    struct Case
    {
        int station;
        float a, b;
        const char *readout, *caption;
    };
    // Station 2 reads -2.3 from b, but its caption takes the deeper of the two feed cuts, -3.24.
    // Station 3 adds both values, -3.0 - 1.26 = -4.26. Station 5 turns a level into dB, 20 log10
    // (0.1) = -20, and station 6 shows a level of 0 as -60. A value that rounds to 0.0 carries no
    // sign.
    const Case cases[] = {
        { 0, -0.04f, 0.0f, "0.0 DB", "GATE 0.0 DB" },
        { 1, -12.5f, 0.0f, "-13 CT", "-13 CT PULL" },
        { 2, -1.5f, -2.26f, "-2.3 DB", "CUT -3.2 DB" },
        { 3, -3.0f, -1.26f, "-4.3 DB", "FET -3.0   OPTO -1.3 DB" },
        { 4, 0.426f, 0.0f, "43 %", "TAPE SIGNATURE" },
        { 5, 0.1f, 0.0f, "-20.0 DB", "4 VOICES   WET -20.0 DB" },
        { 6, 0.0f, 0.0f, "-60.0 DB", "WET -60.0 DB   2.3 S   PRE 55 MS" },
        { 7, 1.26f, 0.0f, "+1.3 DB", "RIDE 1.3 DB   RANGE 1 DB" },
        { 7, 0.04f, 0.0f, "0.0 DB", "RIDE 0.0 DB   RANGE 1 DB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.station);
        scope.setStation (c.station);
        scope.push (c.a, c.b);
        EXPECT_EQ (scope.readoutText(), c.readout);
        EXPECT_EQ (scope.captionText(), c.caption);
    }
    EXPECT_EQ (scope.title(), "LEVEL  SCOPE");
    EXPECT_EQ (daskel::hw::oneDecimalText (-0.04f), "0.0");
    EXPECT_EQ (daskel::hw::oneDecimalText (-0.06f), "-0.1");

    // No sample is pushed here: the caption reads its cut from the feed, so clearing both values
    // brings it to 0.0.
    feed.deHarshBandDb[2].store (0.0f);
    feed.deEssDb.store (0.0f);
    scope.setStation (2);
    EXPECT_EQ (scope.captionText(), "CUT 0.0 DB");
}

// Every station paints its body, title and plot.
TEST_F (StationScopeFixture, EveryStationPaints)
{
    scope.setSize (286, 223);
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("daskel-scope");
    if (const char* dir = std::getenv ("DASKEL_SNAPSHOT_DIR"))
        folder = juce::File (dir);
    folder.createDirectory();
    feed.deHarshBandDb[1].store (-6.0f);
    for (int station = 0; station < 8; ++station)
    {
        scope.setStation (station);
        for (int i = 0; i < 220; ++i)
            scope.push (station == 1 ? 30.0f * std::sin ((float)i * 0.1f) : -3.0f + 2.0f * std::sin ((float)i * 0.1f),
                        -1.0f);
        juce::Image image (juce::Image::ARGB, 286, 223, true);
        {
            // The Graphics object ends with this block, so drawing is finished before the pixels
            // are read.
            juce::Graphics g (image);
            scope.paintEntireComponent (g, false);
        }
        int lit = 0;
        for (int y = 40; y < 200; y += 2)
            for (int x = 14; x < 270; x += 2)
                lit += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        EXPECT_GT (lit, 10) << station;
        juce::PNGImageFormat png;
        juce::FileOutputStream out (folder.getChildFile ("scope-" + juce::String (station) + ".png"));
        // JUCE opens an existing file for appending, so without the rewind and the truncation a
        // second run would add its picture behind the old one.
        out.setPosition (0);
        out.truncate();
        png.writeImageToStream (image, out);
    }
}
