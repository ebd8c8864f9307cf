/*
 * Drives the audition gesture against a real processor and checks both the resulting listen value
 * and the gestures a host would see. A press opens a host gesture and plays the pressed mode; the
 * release picks the final value from the earlier mode and its two flags, then closes the gesture.
 * The later tests cover what can come between the two calls: automation, a second press, a dead
 * gesture and a release from inside a callback.
 */
#include "products/sibbet/ui/ListenGesture.h"
#include "GestureSpy.h"
#include "products/sibbet/SibbetAudioProcessor.h"

#include <gtest/gtest.h>

using sibbet::test::GestureSpy;
using sibbet::ui::ListenGesture;

namespace
{
// Member order matters: the gesture and the spy refer to the processor, so they are built after it
// and destroyed before it, which lets the spy unregister from a live processor.
struct ListenFixture : ::testing::Test
{
    SibbetAudioProcessor processor;
    juce::RangedAudioParameter& listen = *processor.parameters.getParameter ("listen");
    ListenGesture gesture{ listen };
    GestureSpy spy{ processor };

    // Writes the value without opening a gesture, as automation does, so it leaves the spy's begin
    // and end counts alone. The parameter takes a normalised value, hence the conversion.
    void setMode (int m) { listen.setValueNotifyingHost (listen.convertTo0to1 ((float)m)); }
    int mode() const { return gesture.currentIndex(); }
};
} // namespace

// The listen value after a press and release, from every starting mode:
// one host gesture each time.
TEST_F (ListenFixture, PressAndReleaseTruthTable)
{
    // Restore wins over force-off, as the last case shows: from 2, pressing 1 and releasing with
    // both flags gives 2. With neither flag, the pressed mode stays unless it was already playing,
    // which gives 0.
    struct Case
    {
        const char* what;
        int previous, pressed;
        bool restore, forceOff;
        int expected;
    };
    const Case cases[] = {
        { "short click latches", 1, 2, false, false, 2 },
        { "second click turns off", 2, 2, false, false, 0 },
        { "held longer than 300 ms is momentary", 1, 3, false, true, 0 },
        { "held on the playing mode", 3, 3, false, true, 0 },
        { "released outside restores", 1, 3, true, false, 1 },
        { "released outside from off", 0, 2, true, false, 0 },
        { "held and dragged off restores", 2, 1, true, true, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setMode (c.previous);
        spy.clear();
        gesture.press (c.pressed);
        EXPECT_EQ (mode(), c.pressed) << "plays while pressed";
        EXPECT_TRUE (gesture.isGestureOpen());
        gesture.release (c.restore, c.forceOff);
        EXPECT_EQ (mode(), c.expected);
        EXPECT_FALSE (gesture.isGestureOpen());
        EXPECT_EQ (spy.count (GestureSpy::begin, "listen"), 1);
        EXPECT_EQ (spy.count (GestureSpy::end, "listen"), 1);
    }
}

TEST_F (ListenFixture, AutomationDuringAHoldIsKept)
{
    setMode (1);
    gesture.press (3);
    setMode (2); // the host writes automation meanwhile
    // Force-off would give 0, but the value is no longer the pressed 3, so the release leaves the
    // host's 2 alone.
    gesture.release (false, true);
    EXPECT_EQ (mode(), 2);
    EXPECT_TRUE (spy.balanced());

    gesture.press (3);
    setMode (0);
    gesture.release (true, false);
    EXPECT_EQ (mode(), 0) << "not restored over the host's change";
}

TEST_F (ListenFixture, ANewPressEndsTheOpenOneAndADeadGestureIgnoresPresses)
{
    setMode (0);
    gesture.press (1);
    gesture.press (2); // ends the first, restoring Off, then plays Voice
    EXPECT_EQ (mode(), 2);
    gesture.release (false, false);
    EXPECT_EQ (mode(), 2);
    EXPECT_EQ (spy.count (GestureSpy::begin), 2);
    EXPECT_TRUE (spy.balanced());

    gesture.alive = false;
    gesture.press (3);
    EXPECT_EQ (mode(), 2);
    EXPECT_FALSE (gesture.isGestureOpen());
}

// A listener that releases from inside the parameter's callback only marks
// the end; the outer press completes it.
TEST_F (ListenFixture, ReleaseFromInsideTheValueCallbackEndsOnce)
{
    struct Reentrant : juce::AudioProcessorParameter::Listener
    {
        ListenGesture* g = nullptr;
        void parameterValueChanged (int, float) override { g->release (false, false); }
        void parameterGestureChanged (int, bool) override {}
    } reentrant;
    reentrant.g = &gesture;
    // Set before the listener is added, since this write would otherwise call release too, outside
    // any press.
    setMode (1);
    listen.addListener (&reentrant);
    spy.clear();
    gesture.press (2);
    listen.removeListener (&reentrant);
    EXPECT_FALSE (gesture.isGestureOpen());
    EXPECT_EQ (spy.count (GestureSpy::begin), 1);
    EXPECT_TRUE (spy.balanced());
}
