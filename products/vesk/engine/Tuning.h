#pragma once

#include <atomic>
#include <cstdint>

namespace vesk
{
// Blocks the engine began and finished: data handed to the audio thread is
// freed only once every block that began before its retirement is done.
struct BlockCounters
{
    std::atomic<std::uint64_t> blocksBegun{ 0 };
    std::atomic<std::uint64_t> blocksDone{ 0 };
};

// The engine's tuning. Twelve-tone equal temperament at A4 = 440 Hz: every
// key plays and no key is offset. Scales, keyboard maps and an external
// tuning master attach here.
class Tuning
{
public:
    // Whether a note-on for this key sounds.
    bool playsKey (int) const noexcept { return true; }

    // The key's offset from equal temperament, in semitones.
    double offsetSemitones (int, int) const noexcept { return 0.0; }

    // Set by the engine's parameter binding.
    const std::atomic<std::uint64_t>* blocksBegun = nullptr;
};
} // namespace vesk
