#pragma once

#include <atomic>
#include <cstdint>

namespace vesk
{
// Blocks the engine began and finished. Data handed to the audio thread is
// freed only once every block that began before its retirement is done.
// Every access is sequentially consistent: the writer's pointer swap and its
// read of blocksBegun, and the block's increment and its pointer load, fall in
// one order, so a block that sees the old pointer is counted in the stamp.
struct BlockCounters
{
    std::atomic<std::uint64_t> blocksBegun{ 0 };
    std::atomic<std::uint64_t> blocksDone{ 0 };

    // A block is in flight while begun exceeds done.
    bool blockInFlight() const noexcept { return blocksBegun.load() > blocksDone.load(); }
};
} // namespace vesk
