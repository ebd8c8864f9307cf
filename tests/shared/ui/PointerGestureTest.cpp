/*
 * Checks that PointerGesture wraps a run of setValue calls in one host gesture: a begin before the
 * first value and a single end. GestureRecorder counts what the parameter's listeners receive, and
 * its callbacks call back into the gesture while it is still inside a host call. Whatever the
 * order of calls, each begin must be matched by exactly one end.
 */
#include "UiTestSupport.h"

#include "shared/ui/PointerGesture.h"

#include <gtest/gtest.h>

#include <limits>

using vantor4::test::FakeClock;
using vantor4::test::GestureRecorder;
using vantor4::ui::PointerGesture;

namespace
{
// Two like parameters, so that a gesture can move from one to the other. The range 0.25 to 4
// contains the finite values the tests send, so none is altered by clamping.
struct Host
{
    Host()
    {
        host.addParameter (a = new juce::AudioParameterFloat ("a", "A", 0.25f, 4.0f, 1.0f));
        host.addParameter (b = new juce::AudioParameterFloat ("b", "B", 0.25f, 4.0f, 1.0f));
    }

    vantor4::test::ParameterHost host;
    juce::AudioParameterFloat* a = nullptr;
    juce::AudioParameterFloat* b = nullptr;
    FakeClock clock;
};

// Gives 1 while a gesture is open, 0 when balanced and a negative number if an end was sent twice.
int openGestures (const GestureRecorder& log)
{
    return log.count ("begin") - log.count ("end");
}
} // namespace

TEST (PointerGesture, OpensOnTheFirstValueAndEndsOnce)
{
    Host h;
    GestureRecorder log (*h.a, h.clock);
    PointerGesture gesture;

    gesture.end(); // nothing open: nothing sent
    EXPECT_EQ (log.count ("end"), 0);

    gesture.setValue (*h.a, 2.0f);
    gesture.setValue (*h.a, 3.0f);
    EXPECT_TRUE (gesture.isOpen());
    EXPECT_EQ (log.count ("begin"), 1);
    EXPECT_EQ (log.count ("value"), 2);
    EXPECT_FLOAT_EQ (h.a->get(), 3.0f);

    gesture.end();
    gesture.end();
    EXPECT_EQ (log.count ("end"), 1);
    EXPECT_FALSE (gesture.isOpen());
}

// The value has to be checked before the gesture opens, otherwise the host would see an empty
// begin and end.
TEST (PointerGesture, NonFiniteValuesAreNotSent)
{
    Host h;
    GestureRecorder log (*h.a, h.clock);
    PointerGesture gesture;

    gesture.setValue (*h.a, std::numeric_limits<float>::quiet_NaN());
    gesture.setValue (*h.a, std::numeric_limits<float>::infinity());
    EXPECT_EQ (log.count ("begin"), 0);
    EXPECT_EQ (log.count ("value"), 0);
}

TEST (PointerGesture, AnotherParameterEndsThePreviousGestureFirst)
{
    Host h;
    GestureRecorder logA (*h.a, h.clock), logB (*h.b, h.clock);
    PointerGesture gesture;

    gesture.setValue (*h.a, 2.0f);
    gesture.setValue (*h.b, 2.0f);
    EXPECT_EQ (logA.count ("end"), 1);
    EXPECT_EQ (logB.count ("begin"), 1);
    EXPECT_EQ (logB.count ("value"), 1);
    // The first parameter gives 1 - 1 = 0 and the second 1 - 0 = 1, so exactly one gesture is
    // open.
    EXPECT_EQ (openGestures (logA) + openGestures (logB), 1);
}

TEST (PointerGesture, EndRequestedInsideHostCallsIsDeferredAndNeverDoubled)
{
    Host h;
    GestureRecorder log (*h.a, h.clock);
    PointerGesture gesture;

    // End during setValueNotifyingHost: carried out when the call returns;
    // a value offered meanwhile is refused.
    log.onValue = [&]
    {
        gesture.end();
        gesture.setValue (*h.a, 0.5f);
    };
    gesture.setValue (*h.a, 2.0f);
    EXPECT_EQ (log.count ("begin"), 1);
    EXPECT_EQ (log.count ("value"), 1);
    EXPECT_EQ (log.count ("end"), 1);
    EXPECT_FLOAT_EQ (h.a->get(), 2.0f);
    log.onValue = nullptr;

    // End during endChangeGesture itself.
    gesture.setValue (*h.a, 2.5f);
    // The end sent by the outer call triggers another request from within; the total must stay at
    // two, one for each begin so far.
    log.onEnd = [&] { gesture.end(); };
    gesture.end();
    EXPECT_EQ (log.count ("begin"), 2);
    EXPECT_EQ (log.count ("end"), 2);

    // A new gesture still works afterwards.
    log.onEnd = nullptr;
    gesture.setValue (*h.a, 1.5f);
    gesture.end();
    EXPECT_EQ (log.count ("begin"), 3);
    EXPECT_EQ (log.count ("end"), 3);
}

TEST (PointerGesture, DestroyedInsideBeginStillEndsTheGestureOnce)
{
    Host h;
    GestureRecorder log (*h.a, h.clock);
    auto gesture = std::make_unique<PointerGesture>();
    // Destroys the object while its own setValue is waiting for the begin call to return. After
    // that, setValue may not touch its members or send the value, yet the host must still get its
    // end.
    log.onBegin = [&] { gesture.reset(); };

    gesture->setValue (*h.a, 2.0f);
    EXPECT_EQ (gesture, nullptr);
    EXPECT_EQ (log.count ("begin"), 1);
    EXPECT_EQ (log.count ("value"), 0);
    EXPECT_EQ (log.count ("end"), 1);
}

TEST (PointerGesture, DestructionEndsAnOpenGesture)
{
    Host h;
    GestureRecorder log (*h.a, h.clock);
    {
        PointerGesture gesture;
        gesture.setValue (*h.a, 2.0f);
    }
    EXPECT_EQ (log.count ("end"), 1);
}
