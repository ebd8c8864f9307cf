#pragma once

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
} // namespace vesk
