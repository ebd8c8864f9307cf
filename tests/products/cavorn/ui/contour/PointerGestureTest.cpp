/*
 * Checks that a PointerGesture brackets the values it sends to a parameter with one begin and one
 * end, as the host sees them. The tests attach a HostLog to a parameter, drive the gesture, then
 * compare the log's counts. Two of them also re-enter or destroy the gesture from the log's hooks,
 * while a notification is still running.
 */
#include "ContourTestFixture.h"

#include <gtest/gtest.h>

#include <limits>

using cavorn::ui::PointerGesture;
using contourtest::ContourProcessor;
using contourtest::HostLog;

TEST (PointerGesture, OpensOnTheFirstValueAndEndsOnce)
{
    ContourProcessor p;
    auto& band = p.parameter ("decayBand0");
    HostLog log (band);
    PointerGesture gesture;

    gesture.end(); // nothing open: nothing sent
    EXPECT_EQ (log.ends, 0);

    gesture.setValue (band, 2.0f);
    // Joins the gesture the first value opened, so begins stays at 1 while values reaches 2.
    gesture.setValue (band, 3.0f);
    EXPECT_TRUE (gesture.isOpen());
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.values, 2);
    EXPECT_FLOAT_EQ (p.get ("decayBand0"), 3.0f);

    gesture.end();
    gesture.end();
    EXPECT_EQ (log.ends, 1);
    EXPECT_FALSE (gesture.isOpen());
}

TEST (PointerGesture, NonFiniteValuesAreNotSent)
{
    ContourProcessor p;
    auto& band = p.parameter ("decayBand0");
    HostLog log (band);
    PointerGesture gesture;

    gesture.setValue (band, std::numeric_limits<float>::quiet_NaN());
    gesture.setValue (band, std::numeric_limits<float>::infinity());
    // Refusal has to come before the gesture opens, or a begin would go out with no value to
    // follow.
    EXPECT_EQ (log.begins, 0);
    EXPECT_EQ (log.values, 0);
}

TEST (PointerGesture, AnotherParameterEndsThePreviousGestureFirst)
{
    ContourProcessor p;
    auto& a = p.parameter ("decayBand0");
    auto& b = p.parameter ("decayBand1");
    HostLog logA (a), logB (b);
    PointerGesture gesture;

    gesture.setValue (a, 2.0f);
    gesture.setValue (b, 2.0f);
    EXPECT_EQ (logA.ends, 1);
    EXPECT_EQ (logB.begins, 1);
    EXPECT_EQ (logB.values, 1);
    // 0 for a, closed by the switch, plus 1 for b, which stays open until the gesture is
    // destroyed.
    EXPECT_EQ (logA.openNow + logB.openNow, 1);
}

TEST (PointerGesture, EndRequestedInsideHostCallsIsDeferredAndNeverDoubled)
{
    ContourProcessor p;
    auto& band = p.parameter ("decayBand0");
    HostLog log (band);
    PointerGesture gesture;

    // End during setValueNotifyingHost: carried out when the call returns;
    // a value offered meanwhile is refused.
    log.onValue = [&]
    {
        gesture.end();
        gesture.setValue (band, 0.5f);
    };
    gesture.setValue (band, 2.0f);
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.values, 1);
    EXPECT_EQ (log.ends, 1);
    EXPECT_FLOAT_EQ (p.get ("decayBand0"), 2.0f);
    // Left in place, the hook would close the next gesture from inside its own setValue.
    log.onValue = nullptr;

    // End during endChangeGesture itself.
    gesture.setValue (band, 2.5f);
    log.onGesture = [&] (bool starting)
    {
        if (!starting)
            gesture.end();
    };
    gesture.end();
    EXPECT_EQ (log.begins, 2);
    EXPECT_EQ (log.ends, 2);

    // A new gesture still works afterwards.
    log.onGesture = nullptr;
    gesture.setValue (band, 1.5f);
    gesture.end();
    EXPECT_EQ (log.begins, 3);
    EXPECT_EQ (log.ends, 3);
}

TEST (PointerGesture, DestroyedInsideBeginStillEndsTheGestureOnce)
{
    ContourProcessor p;
    auto& band = p.parameter ("decayBand0");
    HostLog log (band);
    // Held by pointer so that the hook can destroy it while its setValue is still on the stack;
    // after the begin returns, setValue must not touch members.
    auto gesture = std::make_unique<PointerGesture>();
    log.onGesture = [&] (bool starting)
    {
        if (starting)
            gesture.reset();
    };

    gesture->setValue (band, 2.0f);
    EXPECT_EQ (gesture, nullptr);
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.values, 0);
    EXPECT_EQ (log.ends, 1);
}

TEST (PointerGesture, DestructionEndsAnOpenGesture)
{
    ContourProcessor p;
    auto& band = p.parameter ("decayBand0");
    HostLog log (band);
    {
        // The inner scope destroys the gesture while the log is still there to count the end.
        PointerGesture gesture;
        gesture.setValue (band, 2.0f);
    }
    EXPECT_EQ (log.ends, 1);
}
