#pragma once

#include <atomic>
#include <cstdint>

namespace vesk
{
constexpr int numRouteSlots = 48;
constexpr int numModSources = 25;
constexpr int numModDestinations = 129;
constexpr int firstDepthDestination = 81;

// One compiled modulation route, as the audio thread reads it.
struct RouteEntry
{
    std::int32_t source = 0;       // 1..24; 0 is an empty entry
    std::int32_t destination = -1; // 0..128
    std::int32_t slot = 0;         // 0..47: the depth parameter mod<slot + 1>Depth
    float curve = 0.0f;            // -1..1
    std::uint8_t bipolar = 1;
    std::uint8_t muted = 0;
};

// The published route table: the first `count` entries are valid.
struct RouteTable
{
    RouteEntry entries[numRouteSlots];
    std::int32_t count = 0;
};

// The hand-over of route tables from the message thread to the audio thread:
// three copies, one the writer fills, one the block reads and one between
// them, swapped by single atomic exchanges. A block never reads a table
// being rewritten, however many publications fall within it; it takes the
// newest complete one at its start.
class RouteExchange
{
public:
    // Message thread (one writer): copies the table in and publishes it.
    void publish (const RouteTable& table) noexcept
    {
        tables[back] = table;
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    // Audio thread (one reader): the newest published table, which stays
    // untouched until the next call.
    const RouteTable& acquire() const noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) != 0)
            front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return tables[front];
    }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    RouteTable tables[3];
    int back = 1;
    mutable int front = 0;
    mutable std::atomic<int> middle{ 2 };
};
} // namespace vesk
