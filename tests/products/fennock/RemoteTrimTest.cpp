/*
 * Tests the registry's trim gestures against Member instances whose spy hooks log each call, with
 * no processor involved. A begin yields a handle of slot index and token, values and the end go
 * through that handle, and the peer's hooks receive them in order. The tests check that a begin is
 * matched by one end however the gesture closes, that a closed handle is refused afterwards, and
 * that a peer cannot leave its slot while a call on it is running.
 */
#include "tests/products/fennock/SpyHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <thread>

using namespace fennock;
using fennock::test::Member;

namespace
{
using Calls = std::vector<std::string>;

// Index 0 is a real slot, so only a negative index marks none; token 0 stands for no gesture.
bool isValid (const group::TrimGestureHandle& h)
{
    return h.index >= 0 && h.token != 0;
}
} // namespace

TEST (FennockRemoteTrim, BeginValuesEndInOrderOnThePeer)
{
    auto r = std::make_unique<group::Registry>();
    Member peer (*r);
    peer.hooks.trim = 1.5f;

    const auto start = r->beginTrimGesture (peer.handle());
    ASSERT_TRUE (isValid (start.handle));
    EXPECT_EQ (start.startDb, 1.5f);
    EXPECT_TRUE (r->setPeerTrimDb (start.handle, 4.0f));
    EXPECT_TRUE (r->setPeerTrimDb (start.handle, 30.0f)); // held at +12
    // NaN cannot be clamped into a range, so the call is refused and the log below holds two sets,
    // not three.
    EXPECT_FALSE (r->setPeerTrimDb (start.handle, std::numeric_limits<float>::quiet_NaN()));
    r->endTrimGesture (start.handle);
    r->endTrimGesture (start.handle); // a second end finds nothing open

    // The spy formats values with std::to_string, which prints six decimals, so 4.0f is logged as
    // "set 4.000000".
    EXPECT_EQ (peer.hooks.calls, (Calls{ "begin", "set 4.000000", "set 12.000000", "end" }));
    EXPECT_FALSE (r->isGestureValid (start.handle));
    EXPECT_FALSE (r->setPeerTrimDb (start.handle, 1.0f));
}

TEST (FennockRemoteTrim, OneEndPerBeginWhateverClosesTheGesture)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and reach the registry,
        // peer and handle through their arguments.
        void (*close) (group::Registry&, Member&, const group::TrimGestureHandle&);
    };
    // The new begin has to close the gesture already open; its case then ends its own gesture as
    // well, so that begins and ends balance.
    const Case cases[] = {
        { "the rack closes",
          [] (group::Registry& r, Member& m, const group::TrimGestureHandle&) { r.endTrimGestures (m.handle()); } },
        { "a new begin", [] (group::Registry& r, Member& m, const group::TrimGestureHandle&)
          { r.endTrimGesture (r.beginTrimGesture (m.handle()).handle); } },
        { "the peer regroups",
          [] (group::Registry& r, Member& m, const group::TrimGestureHandle&) { r.changeGroup (m.index, 4); } },
        { "the peer becomes a bus", [] (group::Registry& r, Member& m, const group::TrimGestureHandle&)
          { r.changeMode (m.index, group::busMode); } },
    };

    for (const auto& c : cases)
    {
        auto r = std::make_unique<group::Registry>();
        Member peer (*r);
        const auto gesture = r->beginTrimGesture (peer.handle()).handle;
        ASSERT_TRUE (isValid (gesture)) << c.what;
        c.close (*r, peer, gesture);
        EXPECT_EQ (peer.hooks.count ("begin"), peer.hooks.count ("end")) << c.what;
        EXPECT_EQ (peer.hooks.calls.back(), "end") << c.what;
        EXPECT_FALSE (r->isGestureValid (gesture)) << c.what;
        EXPECT_FALSE (r->setPeerTrimDb (gesture, 2.0f)) << c.what;
    }
}

TEST (FennockRemoteTrim, DestroyingThePeerDeliversTheEndBeforeItsDestructorGoesOn)
{
    auto r = std::make_unique<group::Registry>();
    auto peer = std::make_unique<Member> (*r);
    const auto gesture = r->beginTrimGesture (peer->handle()).handle;
    ASSERT_TRUE (isValid (gesture));

    // Declared outside the peer and filled by copy, because the peer's own call list is destroyed
    // with it.
    Calls seen;
    auto* hooks = &peer->hooks;
    hooks->onEnd = [&seen, hooks] { seen = hooks->calls; };
    // Copied before the reset, since the slot is looked up once the peer is gone.
    const int index = peer->index;
    peer.reset();
    EXPECT_EQ (seen, (Calls{ "begin", "end" }));
    EXPECT_EQ (r->hooks[index], nullptr);
    EXPECT_FALSE (r->isGestureValid (gesture));
}

TEST (FennockRemoteTrim, RefusedOnABusAndWhileAnEndIsBeingDelivered)
{
    auto r = std::make_unique<group::Registry>();
    Member bus (*r);
    r->changeMode (bus.index, group::busMode);
    EXPECT_FALSE (isValid (r->beginTrimGesture (bus.handle()).handle));
    EXPECT_TRUE (bus.hooks.calls.empty());

    Member peer (*r);
    const auto gesture = r->beginTrimGesture (peer.handle()).handle;
    ASSERT_TRUE (isValid (gesture));
    group::Registry::GestureStart during;
    // Tries to begin again from inside the end hook, when the old gesture is closing but its end
    // has not yet returned. The end count below confirms that this hook was reached.
    peer.hooks.onEnd = [&] { during = r->beginTrimGesture (peer.handle()); };
    r->endTrimGesture (gesture);
    EXPECT_FALSE (isValid (during.handle));
    EXPECT_EQ (peer.hooks.count ("begin"), 1);
    EXPECT_EQ (peer.hooks.count ("end"), 1);
}

TEST (FennockRemoteTrim, TheTokenAfterTheLastUnsignedValueIsOne)
{
    auto r = std::make_unique<group::Registry>();
    Member peer (*r);
    // The next token is the largest 64-bit value. One more increment would wrap to 0, which
    // isValid reads as no gesture, so the counter has to skip to 1.
    r->gestureTokenCounter = std::numeric_limits<std::uint64_t>::max() - 1;

    const auto last = r->beginTrimGesture (peer.handle()).handle;
    EXPECT_EQ (last.token, std::numeric_limits<std::uint64_t>::max());
    r->endTrimGesture (last);
    const auto wrapped = r->beginTrimGesture (peer.handle()).handle;
    EXPECT_EQ (wrapped.token, 1u);
    EXPECT_TRUE (r->setPeerTrimDb (wrapped, 1.0f));
    r->endTrimGesture (wrapped);
}

TEST (FennockRemoteTrim, ReleaseWaitsForACallInFlight)
{
    auto r = std::make_unique<group::Registry>();
    auto peer = std::make_unique<Member> (*r);
    const auto gesture = r->beginTrimGesture (peer->handle()).handle;
    ASSERT_TRUE (isValid (gesture));

    std::promise<void> entered, proceed;
    auto proceedSignal = proceed.get_future().share();
    // Parks the setting thread inside the hook until proceed is signalled. A promise takes one
    // value, so a second set on this peer would throw.
    peer->hooks.onSet = [&]
    {
        entered.set_value();
        proceedSignal.wait();
    };

    std::thread rider ([&] { r->setPeerTrimDb (gesture, 3.0f); });
    // The owner may start only once the set is inside the hook; otherwise the release could win
    // the race and the test would show nothing.
    entered.get_future().wait();

    std::atomic<bool> released{ false };
    std::thread owner (
        [&]
        {
            peer.reset();
            released = true;
        });
    // Gives the owner time to reach the release. A slow thread cannot make the check below fail,
    // as released then stays false anyway.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (released.load()); // the set is still running on the peer
    // Has to come before the joins, because the rider waits for this signal and the owner waits
    // for the rider's call.
    proceed.set_value();
    rider.join();
    owner.join();
    EXPECT_TRUE (released.load());
}
