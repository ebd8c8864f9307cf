/*
 * Checks the header's text rules, the editor's layout numbers and the classes that carry trace and
 * meter values to the screen, without opening an editor. The header and geometry tests call
 * functions with fixed inputs. The feed tests push points into a TraceFeed, drain it into a
 * TraceRing and look at what was taken, what is held and whether a repaint is due; a MeterFollower
 * reads the same feed's current levels.
 */
#include "products/daskel/ui/EditorGeometry.h"
#include "products/daskel/ui/FrameFeeds.h"
#include "products/daskel/ui/HeaderRules.h"

#include <gtest/gtest.h>

using namespace daskel::ui;

TEST (DaskelHeaderRules, LatencyReadout)
{
    // The time is samples over rate: 600 at 48000 is 12.5 ms, and 4 is 0.083 ms, shown as 0.1.
    // With the first argument false the text says MIX even for mode 0. A rate of 0 gives 4000.0
    // for 4 samples, as if the rate were 1, instead of dividing by zero.
    EXPECT_EQ (latencyReadoutText (true, 0.0f, 4.0, 48000.0), "TRACK  0.1 MS");
    EXPECT_EQ (latencyReadoutText (true, 1.0f, 600.0, 48000.0), "MIX  12.5 MS");
    EXPECT_EQ (latencyReadoutText (true, 0.49f, 840.0, 48000.0), "TRACK  17.5 MS");
    EXPECT_EQ (latencyReadoutText (true, 0.5f, 840.0, 48000.0), "MIX  17.5 MS"); // TRACK only below half
    EXPECT_EQ (latencyReadoutText (false, 0.0f, 4.0, 48000.0), "MIX  0.1 MS");
    EXPECT_EQ (latencyReadoutText (true, 1.0f, 4.0, 0.0), "MIX  4000.0 MS");
    EXPECT_EQ (latencyReadoutText (true, 1.0f, 0.0, 44100.0), "MIX  0.0 MS");
}

TEST (DaskelHeaderRules, ShownPresetName)
{
    // A name in the first argument wins over the second. The flag matters for "Default", which is
    // hidden behind PRESETS unless the flag is set.
    EXPECT_EQ (shownPresetName ("", "Default", false), "PRESETS");
    EXPECT_EQ (shownPresetName ("", "Default", true), "Default");
    EXPECT_EQ (shownPresetName ("", "Glass Lead", false), "Glass Lead");
    EXPECT_EQ (shownPresetName ("My Take", "Glass Lead", false), "My Take");
}

TEST (DaskelHeaderRules, PresetStepsWrapAndLeaveUserPresetsAtTheEnds)
{
    const std::vector<juce::String> names{ "Glass Lead", "Velvet", "Learn 12 The Rider" };
    struct Case
    {
        const char* shown;
        bool user;
        int delta, index;
    };
    // A name that is not found steps to an end, forward to 0 and back to 2. The search respects
    // case, so "velvet" is not found, and a user preset called "Velvet" is treated in the same
    // way.
    const Case cases[] = {
        { "Glass Lead", false, -1, 2 }, { "Glass Lead", false, 1, 1 }, { "Learn 12 The Rider", false, 1, 0 },
        { "Velvet", false, -1, 0 },     { "Velvet", true, 1, 0 },      { "Velvet", true, -1, 2 },
        { "Default", false, 1, 0 },     { "Default", false, -1, 2 },   { "velvet", false, 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nextChainIndex (names, c.shown, c.user, c.delta), c.index) << c.shown << " " << c.delta;
    // An empty list gives -1, meaning there is nothing to load.
    EXPECT_EQ (nextChainIndex ({}, "Glass Lead", false, 1), -1);
}

TEST (DaskelEditorGeometry, ScaleTextFloorAndCanvasRectangles)
{
    EXPECT_FLOAT_EQ (geometry::canvasScale (1180, 720), 1.0f);
    // The smaller of the two ratios counts: 1000 / 1180 is 0.847 while 720 / 720 is 1.
    EXPECT_NEAR (geometry::canvasScale (1000, 720), 0.847f, 0.0005f);
    EXPECT_FLOAT_EQ (geometry::canvasScale (1770, 1080), 1.5f);

    EXPECT_FLOAT_EQ (geometry::legibleTextHeight (1.0f), 9.5f);
    EXPECT_FLOAT_EQ (geometry::legibleTextHeight (1.5f), 9.5f);
    // Below scale 1 the height grows to make up for the shrinking: 9.5 / 0.8 is 11.875. The growth
    // stops at scale 0.75, so 0.6 gives the same 12.667 as 0.75.
    EXPECT_NEAR (geometry::legibleTextHeight (0.8f), 11.875f, 1.0e-4f);
    EXPECT_NEAR (geometry::legibleTextHeight (0.75f), 12.667f, 0.001f);
    EXPECT_NEAR (geometry::legibleTextHeight (0.6f), 12.667f, 0.001f);

    using R = juce::Rectangle<int>;
    EXPECT_EQ (geometry::spill(), R (50, 503, 1080, 52));
    EXPECT_EQ (geometry::bypassButton(), R (66, 569, 96, 22));
    EXPECT_EQ (geometry::matchButton(), R (66, 601, 96, 22));
    EXPECT_EQ (geometry::deckKnob (0), R (169, 529, 120, 120));
    // Knobs and wells share a step of 118: 169 + 5 * 118 is 759, and 179 + 3 * 118 is 533. A well
    // is 20 narrower than its knob and starts 10 further right, which centres it.
    EXPECT_EQ (geometry::deckKnob (5), R (759, 529, 120, 120));
    EXPECT_EQ (geometry::deckWell (0), R (179, 654, 100, 24));
    EXPECT_EQ (geometry::deckWell (3), R (533, 654, 100, 24));
    EXPECT_EQ (geometry::modeSwitch, R (383, 9, 192, 30));
    EXPECT_EQ (geometry::viewSwitch, R (605, 9, 192, 30));
    EXPECT_EQ (geometry::presetsButton, R (888, 10, 108, 28));
    EXPECT_EQ (geometry::optionsButton, R (1006, 12, 26, 24));
    EXPECT_EQ (geometry::screen, R (48, 56, 1084, 441));
    EXPECT_EQ (geometry::dock, R (888, 537, 226, 124));
}

namespace
{
// The pitch carries the point's index within this call, so a test can read the order back from the
// ring.
void push (daskel::ui::TraceFeed& feed, int n, bool voiced)
{
    for (int i = 0; i < n; ++i)
    {
        daskel::ui::TracePoint p;
        p.voiced = voiced ? 1 : 0;
        p.pitchNote = (float)i;
        feed.push (p);
    }
}
} // namespace

TEST (DaskelFrameFeeds, AtMost256PointsAFrameInOrder)
{
    auto feed = std::make_unique<TraceFeed>();
    TraceRing ring;
    push (*feed, 300, false);
    EXPECT_EQ (ring.drain (*feed).taken, 256);
    EXPECT_EQ (ring.drain (*feed).taken, 44);
    EXPECT_EQ (ring.drain (*feed).taken, 0);
    // Age 0 is the newest point, here the last of the 300.
    EXPECT_EQ (ring.point (0).pitchNote, 299.0f);
    EXPECT_EQ (ring.point (1).pitchNote, 298.0f);
    EXPECT_EQ (ring.size(), 300);

    // The queue wrapped (its write position behind the read position): both
    // runs arrive in order.
    push (*feed, 1700, false); // the next 100 cross the end of the 2048-slot queue
    // After 300 and 1700 points the write position is 2000. Emptying the queue first means that
    // the next 100 fill its last 48 slots and then 52 from the start.
    ring.drain (*feed);
    while (ring.drain (*feed).taken > 0)
    {
    }
    push (*feed, 100, false);
    EXPECT_EQ (ring.drain (*feed).taken, 100);
    for (int age = 0; age < 100; ++age)
        ASSERT_EQ (ring.point (age).pitchNote, (float)(99 - age));
    EXPECT_EQ (ring.size(), TraceRing::capacity);
}

TEST (DaskelFrameFeeds, SilentHistoryNeedsNoRepaint)
{
    auto feed = std::make_unique<TraceFeed>();
    TraceRing ring;
    push (*feed, 10, false);
    EXPECT_FALSE (ring.drain (*feed).needsRepaint);
    push (*feed, 1, true);
    EXPECT_TRUE (ring.drain (*feed).needsRepaint);
    EXPECT_EQ (ring.voicedPoints(), 1);
    push (*feed, 5, false);
    EXPECT_TRUE (ring.drain (*feed).needsRepaint); // the voiced point is still held
    // Enough silent points to push the voiced one out of the ring; once it has gone, new silence
    // needs no repaint.
    push (*feed, 640, false);
    while (ring.drain (*feed).taken > 0)
    {
    }
    EXPECT_EQ (ring.voicedPoints(), 0);
    push (*feed, 3, false);
    EXPECT_FALSE (ring.drain (*feed).needsRepaint);
}

TEST (DaskelFrameFeeds, PresenceFollowsLoudnessWhileVoiced)
{
    // Unvoiced input gives 0 whatever the loudness, while voiced input still gives 0.2 at -60.
    EXPECT_FLOAT_EQ (MeterFollower::presenceTarget (false, -10.0f), 0.0f);
    EXPECT_FLOAT_EQ (MeterFollower::presenceTarget (true, -60.0f), 0.2f);
    EXPECT_FLOAT_EQ (MeterFollower::presenceTarget (true, -27.5f), 0.5f);
    EXPECT_FLOAT_EQ (MeterFollower::presenceTarget (true, -5.0f), 1.0f);

    auto feed = std::make_unique<TraceFeed>();
    MeterFollower meters;
    EXPECT_FALSE (meters.follow (*feed));
    feed->voiced.store (1);
    TraceFeed::store (feed->loudnessLufs, -15.0f);
    EXPECT_TRUE (meters.follow (*feed));
    // One call moves presence just part of the way towards its target, so it is still far below
    // the 0.5 that even the quieter -27.5 asks for.
    EXPECT_FLOAT_EQ (meters.presence, 0.06f);
    TraceFeed::store (feed->loudnessLufs, -15.1f);
    EXPECT_FALSE (meters.follow (*feed)); // within 0.2 LU
    TraceFeed::store (feed->correctionCents, 0.6f);
    EXPECT_TRUE (meters.follow (*feed));
}
