#include "products/vesk/engine/EngineState.h"
#include "products/vesk/engine/RouteTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Lock-free hand-overs under load: a reader must only ever see complete
// tables and frames. Built alone with -fsanitize=thread as well (see
// VeskExchangeStressTest in the CMake file), where a race would be reported.

namespace
{
vesk::RouteTable tableNumber (int k)
{
    vesk::RouteTable t;
    t.count = k % (vesk::numRouteSlots + 1);
    for (auto& e : t.entries)
    {
        e.source = k;
        e.destination = k + 1;
        e.slot = k + 2;
        e.curve = (float)k;
    }
    return t;
}

bool whole (const vesk::RouteTable& t)
{
    const int k = t.entries[0].source;
    if (t.count != k % (vesk::numRouteSlots + 1))
        return false;
    for (const auto& e : t.entries)
        if (e.source != k || e.destination != k + 1 || e.slot != k + 2 || e.curve != (float)k)
            return false;
    return true;
}
} // namespace

TEST (VeskExchange, ABlockNeverReadsARouteTableBeingRewritten)
{
    vesk::RouteExchange exchange;
    exchange.publish (tableNumber (0));
    std::atomic<bool> done{ false }, started{ false };
    int torn = 0, seen = 0, newest = 0;

    std::thread reader (
        [&]
        {
            while (!done.load())
            {
                const auto& t = exchange.acquire();
                // A block reads its table for a while; the writer keeps publishing meanwhile.
                for (int pass = 0; pass < 4; ++pass)
                    torn += whole (t) ? 0 : 1;
                newest = std::max (newest, t.entries[0].source);
                ++seen;
                started.store (true);
            }
        });
    // The writer starts once a block is under way, so the two always overlap.
    while (!started.load())
        std::this_thread::yield();
    for (int k = 1; k <= 20000; ++k)
        exchange.publish (tableNumber (k));
    done.store (true);
    reader.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (seen, 0);
    EXPECT_EQ (exchange.acquire().entries[0].source, 20000); // the newest, once it settles
}

TEST (VeskExchange, TheVoiceSnapshotIsNeverTorn)
{
    vesk::VoiceSnapshot snapshot;
    std::atomic<bool> done{ false };
    int torn = 0;

    std::thread editor (
        [&]
        {
            std::uint64_t last = 0;
            while (!done.load())
            {
                const auto& frame = snapshot.read();
                const auto k = frame.sequence;
                if (k == 0)
                    continue; // nothing published yet
                bool ok = frame.soundingCount == (int)(k % 65);
                for (const auto& e : frame.entries)
                    ok = ok && e.startNumber == (int)k && e.shownPitch == (float)(k % 128);
                torn += ok ? 0 : 1;
                torn += k < last ? 1 : 0; // never older than a frame already read
                last = k;
            }
        });
    for (std::uint64_t k = 1; k <= 20000; ++k)
    {
        auto& frame = snapshot.writeFrame();
        frame.sequence = k;
        for (auto& e : frame.entries)
        {
            e.startNumber = (int)k;
            e.shownPitch = (float)(k % 128);
        }
        frame.soundingCount = (int)(k % 65);
        snapshot.publish();
    }
    done.store (true);
    editor.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (snapshot.read().sequence, 20000u);
}
