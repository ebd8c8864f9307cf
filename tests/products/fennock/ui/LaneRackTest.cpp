/*
 * Drives a LaneRack with direct mouse, wheel and editor calls and checks how it lists the channels
 * of a group and rides their trims. The fixture builds four processors in one registry and a rack
 * for the bus; tick() makes the rack read the group again, so a change of mode or group shows only
 * after it. Effects are read from the channel's own trim parameter, and a recorder counts the
 * gestures its host would see. A fake clock stands in for time, so the idle end of a wheel gesture
 * is reached by moving the clock and calling checkIdle().
 */
#include "FennockUiFixture.h"

#include "products/fennock/ui/LaneRack.h"

using namespace fennock;
using namespace fennock::test;

namespace
{
// A bus with two channels of its group, and one channel of another group.
struct RackDesk : ::testing::Test
{
    // Order matters here: the processors exist before the rack that is built on one of them, and
    // the rack before the OnScreen that refers to it. `first` and `second` are added first, which
    // gives them lanes 0 and 1.
    Desk desk;
    FennockSummingAudioProcessor& first = desk.add (0);
    FennockSummingAudioProcessor& second = desk.add (0);
    FennockSummingAudioProcessor& elsewhere = desk.add (0, 2);
    FennockSummingAudioProcessor& bus = desk.add (1);
    std::unique_ptr<LaneRack> rack = std::make_unique<LaneRack> (bus, LaneRack::Kind::Bus);
    std::unique_ptr<OnScreen> shown = std::make_unique<OnScreen> (*rack, 600, 300);
    vantor4::test::FakeClock clock;

    void SetUp() override
    {
        rack->getGesture().setClock (clock.function());
        rack->tick();
        // A fatal failure here skips the test body, so the tests can index lanes 0 and 1 freely.
        ASSERT_EQ (rack->laneCount(), 2);
    }
    void TearDown() override
    {
        // The rack comes off the desktop while it still exists. It must also go before the members
        // are destroyed, because `clock` is declared after it and would otherwise die first,
        // leaving the rack with a clock function that refers to nothing.
        shown.reset();
        rack.reset();
    }

    // Taken from the rack's own geometry, so the tests hold at whatever size the lanes get.
    juce::Rectangle<float> track (int lane) const { return LaneRack::sliderTrack (rack->laneBounds (lane)); }
    juce::Point<float> onTrack (int lane, float fraction) const
    {
        const auto t = track (lane);
        return { t.getX() + fraction * t.getWidth(), t.getCentreY() };
    }
    juce::Point<float> onValueBox (int lane) const { return LaneRack::valueBox (rack->laneBounds (lane)).getCentre(); }
    // Presses on lane 0's track, drags by dx pixels and releases.
    void drag (float dx, int mods = 0)
    {
        // One pixel inside the left edge, so the press hits the track. Only the distance moved
        // counts, not the place pressed, which lets one start point serve drags in both
        // directions.
        const auto start = onTrack (0, 0.0f).translated (1.0f, 0.0f);
        rack->mouseDown (press (*rack, start, mods));
        rack->mouseDrag (press (*rack, start.translated (dx, 0.0f), mods));
        rack->mouseUp (press (*rack, start.translated (dx, 0.0f), mods));
    }
    // The inverse of the drag scale, 24 dB over the whole track: on a track of 480 px, 2 dB would
    // be 40 px.
    float dbToPixels (float db) const { return db / 24.0f * track (0).getWidth(); }
};
} // namespace

TEST_F (RackDesk, ListsTheGroupsChannelsInLaneOrderAndNeverTheBus)
{
    const auto& lanes = rack->getLanes();
    EXPECT_EQ (lanes[0].slot, first.slotIndex());
    EXPECT_EQ (lanes[1].slot, second.slotIndex());
    EXPECT_EQ (lanes[0].name, "CH 1");
    EXPECT_EQ (lanes[1].name, "CH 2");
    for (const auto& lane : lanes)
    {
        EXPECT_EQ (lane.handle.mode, 0);
        EXPECT_FALSE (lane.isSelf);
    }

    // The channel page's rack marks its own lane.
    LaneRack own (second, LaneRack::Kind::Channel);
    own.setSize (300, 200);
    own.tick();
    ASSERT_EQ (own.laneCount(), 2);
    EXPECT_FALSE (own.getLanes()[0].isSelf);
    EXPECT_TRUE (own.getLanes()[1].isSelf);

    // A channel that becomes the bus leaves the list; a new channel joins it.
    second.setMode (1);
    rack->tick();
    EXPECT_EQ (rack->laneCount(), 1);
    elsewhere.setGroup (1);
    rack->tick();
    ASSERT_EQ (rack->laneCount(), 2);
    // `first` keeps lane 0 and the newcomer takes the place that `second` left.
    EXPECT_EQ (rack->getLanes()[1].slot, elsewhere.slotIndex());
}

TEST_F (RackDesk, DraggingRidesTheChannelsTrimInOneGesture)
{
    auto& trim = *first.parameters.getParameter ("trim");
    vantor4::test::GestureRecorder host (trim, clock);

    // The full track moves 24 dB: from -12 to +12.
    setValue (first, "trim", -12.0f);
    // Drops what setValue has just recorded, so the counts below belong to the drag.
    host.events.clear();
    drag (track (0).getWidth());
    EXPECT_NEAR (valueOf (first, "trim"), 12.0f, 1e-4f);
    EXPECT_EQ (host.count ("begin"), 1);
    EXPECT_EQ (host.count ("end"), 1);
    EXPECT_FALSE (rack->getGesture().isActive());

    // Fine, 2.4 dB.
    setValue (first, "trim", 0.0f);
    drag (track (0).getWidth(), juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (valueOf (first, "trim"), 2.4f, 1e-4f);

    // Coarse drags snap to 0 within 0.35 dB and to whole dB within 0.15 dB.
    struct Case
    {
        float moved, landed;
    };
    // 2.9 is 0.1 from 3 and snaps, and -5.88 is 0.12 from -6. 2.7 is 0.3 from 3, near enough for
    // the zero snap but not for a whole dB, so it stays.
    for (const auto& c :
         { Case{ 0.3f, 0.0f }, Case{ -0.34f, 0.0f }, Case{ 2.9f, 3.0f }, Case{ 2.7f, 2.7f }, Case{ -5.88f, -6.0f } })
    {
        // Drags add to the current trim, so each case has to start from 0 again.
        setValue (first, "trim", 0.0f);
        drag (dbToPixels (c.moved));
        EXPECT_NEAR (valueOf (first, "trim"), c.landed, 1e-4f) << c.moved;
    }
    EXPECT_EQ (host.count ("begin"), host.count ("end"));
    EXPECT_FLOAT_EQ (valueOf (second, "trim"), 0.0f) << "the other lane is untouched";
}

TEST_F (RackDesk, TypedTrimsOutsideTheRangeKeepTheEditorWithTheError)
{
    rack->mouseDown (press (*rack, onValueBox (0)));
    rack->mouseUp (press (*rack, onValueBox (0)));
    auto& editor = rack->getTrimEditor();
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "0.00");

    // One number above the range, one text without a number and one number below the range. None
    // is clamped to the nearest limit: the trim stays at 0.
    for (const char* refused : { "13", "loud", "-12.5 dB" })
    {
        editor.setText (refused, false);
        // Called directly because no key event reaches the editor here.
        editor.onReturnKey();
        EXPECT_TRUE (editor.isVisible()) << refused;
        EXPECT_TRUE (rack->isTrimEntryInError()) << refused;
        EXPECT_EQ (editor.getTooltip(), "Invalid trim. Enter a number from -12 to +12 dB; Escape cancels.");
        EXPECT_FLOAT_EQ (valueOf (first, "trim"), 0.0f);
    }

    editor.setText ("3 dB", false);
    editor.onTextChange(); // as the editor's posted change message would
    EXPECT_FALSE (rack->isTrimEntryInError()) << "a changed text clears the error";
    EXPECT_EQ (editor.getTooltip(), "Channel trim: -12 to +12 dB. Enter commits; Escape cancels.");
    editor.onReturnKey();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_NEAR (valueOf (first, "trim"), 3.0f, 1e-4f);

    // Left as it opened, the entry closes without a change.
    rack->mouseDown (press (*rack, onValueBox (0)));
    // The press alone opens the editor, before any release.
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "3.00");
    editor.onReturnKey();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_NEAR (valueOf (first, "trim"), 3.0f, 1e-4f);
}

TEST_F (RackDesk, AltWheelStepsAreOneGestureEndingAfterTheLastStep)
{
    auto& trim = *first.parameters.getParameter ("trim");
    vantor4::test::GestureRecorder host (trim, clock);
    const auto at = onTrack (0, 0.5f);
    const int alt = juce::ModifierKeys::altModifier;

    rack->mouseWheelMove (vantor4::test::makeMouseEvent (*rack, at, alt, 1000), vantor4::test::notch (0.42f));
    // 300 ms is short of the idle limit, so checkIdle() leaves the gesture open and the next step
    // joins it.
    clock.now += 300;
    rack->getGesture().checkIdle();
    rack->mouseWheelMove (vantor4::test::makeMouseEvent (*rack, at, alt, 1300), vantor4::test::notch (0.42f));
    rack->mouseWheelMove (vantor4::test::makeMouseEvent (*rack, at, alt | juce::ModifierKeys::shiftModifier, 1400),
                          vantor4::test::notch (0.42f));
    EXPECT_NEAR (valueOf (first, "trim"), 1.1f, 1e-4f) << "0.5 + 0.5 + 0.1 dB";
    EXPECT_EQ (host.count ("begin"), 1);

    // The last two steps came at the same clock reading, so 399 ms later is one short of the limit
    // and the next millisecond reaches it.
    clock.now += 399;
    rack->getGesture().checkIdle();
    EXPECT_EQ (host.count ("end"), 0);
    clock.now += 1;
    rack->getGesture().checkIdle();
    EXPECT_EQ (host.count ("end"), 1) << "400 ms after the last step";

    // Without Alt the wheel scrolls and leaves the trim alone.
    rack->mouseWheelMove (vantor4::test::makeMouseEvent (*rack, at, 0, 3000), vantor4::test::notch (0.42f));
    EXPECT_NEAR (valueOf (first, "trim"), 1.1f, 1e-4f);
}

TEST_F (RackDesk, ASecondRackEndsTheFirstClaimAndClosingEndsItsOwn)
{
    auto& trim = *first.parameters.getParameter ("trim");
    vantor4::test::GestureRecorder host (trim, clock);
    // A second bus in the same group; the lane count stays 2 because buses are not listed.
    auto& otherBus = desk.add (1);
    auto other = std::make_unique<LaneRack> (otherBus, LaneRack::Kind::Bus);
    auto otherShown = std::make_unique<OnScreen> (*other, 600, 300);
    other->tick();
    ASSERT_EQ (other->laneCount(), 2);

    // Both racks are 600 x 300 with two lanes, so this point lies on the same lane in each.
    const auto start = onTrack (0, 0.5f);
    rack->mouseDown (press (*rack, start));
    rack->mouseDrag (press (*rack, start.translated (dbToPixels (2.0f), 0.0f)));
    EXPECT_NEAR (valueOf (first, "trim"), 2.0f, 1e-4f);

    other->mouseDown (press (*other, start));
    // The end has to come before the new begin, since a parameter must not have two gestures open
    // at once. A press is enough to claim the trim, before any movement.
    EXPECT_EQ (host.sequence(), "begin value end begin") << "the second claim ends the first";
    rack->mouseDrag (press (*rack, start.translated (dbToPixels (6.0f), 0.0f)));
    EXPECT_NEAR (valueOf (first, "trim"), 2.0f, 1e-4f) << "the first rack no longer rides it";

    // The new claim starts from the value found at its press: 2 - 4 = -2.
    other->mouseDrag (press (*other, start.translated (dbToPixels (-4.0f), 0.0f)));
    EXPECT_NEAR (valueOf (first, "trim"), -2.0f, 1e-4f);

    // The rack closes mid-drag: its gesture ends once.
    otherShown.reset();
    other.reset();
    // A late release on the rack that lost its claim must not send another end.
    rack->mouseUp (press (*rack, start));
    EXPECT_EQ (host.count ("begin"), 2);
    EXPECT_EQ (host.count ("end"), 2);
}
