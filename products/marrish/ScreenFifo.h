#pragma once

#include "shared/dsp/core/SpscFifo.h"

#include <mutex>

namespace marrish
{
// Mono input samples from the audio thread to the editor's screen. The writer
// never waits and drops what does not fit. A re-prepare may resize the storage
// while the screen is draining it, so resizing and reading share a lock that
// the writer never takes (hosts do not prepare while processing).
class ScreenFifo
{
public:
    static constexpr int minimumSlots = 16384;

    ScreenFifo() { fifo.prepare (minimumSlots); }

    // Sizes the ring for `slots` slots (holding one less) and empties it.
    void prepare (int slots)
    {
        const std::lock_guard<std::mutex> lock (readerLock);
        fifo.prepare (slots);
    }

    // Audio thread: appends what fits; returns how many were taken.
    int push (const float* samples, int count) noexcept { return fifo.push (samples, count); }

    // The screen: takes up to maxCount samples, oldest first.
    int read (float* dest, int maxCount)
    {
        const std::lock_guard<std::mutex> lock (readerLock);
        return fifo.pop (dest, maxCount);
    }

    int available() const noexcept { return fifo.available(); }
    int capacity() const noexcept { return fifo.getCapacity(); }

private:
    talvane::dsp::SpscFifo<float> fifo;
    std::mutex readerLock;
};
} // namespace marrish
