#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

namespace talvane::dsp
{

/** Lock-free ring from one producer thread to one consumer thread (typically audio thread to editor).

    One slot stays free so a full ring can be told from an empty one: a ring prepared for N slots holds
    N − 1 items. Each index is written by one side only and read by the other, hence the atomics; the
    release store of an index publishes the items copied before it. Nothing allocates after prepare. */
template <typename T> class SpscFifo
{
public:
    /** Sizes the ring to slotCount slots (at least 2) and empties it. Only while neither side runs. */
    void prepare (int slotCount)
    {
        buffer.assign ((size_t)std::max (slotCount, 2), T{});
        slots = (int)buffer.size();
        clear();
    }

    /** Producer: appends what fits, drops the rest; returns how many were taken. */
    int push (const T* items, int count) noexcept
    {
        const int write = writeIndex.load (std::memory_order_relaxed);
        const int read = readIndex.load (std::memory_order_acquire);
        const int toCopy = std::min (room (read, write), count);

        int index = write;
        for (int i = 0; i < toCopy; ++i)
        {
            buffer[(size_t)index] = items[i];
            index = next (index);
        }

        writeIndex.store (index, std::memory_order_release);
        return std::max (toCopy, 0);
    }

    /** Consumer: takes up to maxCount items, oldest first; returns how many. */
    int pop (T* dest, int maxCount) noexcept
    {
        const int read = readIndex.load (std::memory_order_relaxed);
        const int write = writeIndex.load (std::memory_order_acquire);
        const int toCopy = std::min (waiting (read, write), std::max (maxCount, 0));

        int index = read;
        for (int i = 0; i < toCopy; ++i)
        {
            dest[i] = buffer[(size_t)index];
            index = next (index);
        }

        readIndex.store (index, std::memory_order_release);
        return toCopy;
    }

    /** Items waiting for the consumer; either side may ask. */
    int available() const noexcept
    {
        return waiting (readIndex.load (std::memory_order_acquire), writeIndex.load (std::memory_order_acquire));
    }

    /** Most items the ring holds at once. */
    int getCapacity() const noexcept { return std::max (slots - 1, 0); }

    /** Empties the ring. Only while neither side runs. */
    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), T{});
        writeIndex.store (0);
        readIndex.store (0);
    }

private:
    int next (int index) const noexcept { return index + 1 == slots ? 0 : index + 1; }

    int waiting (int read, int write) const noexcept
    {
        const int ready = write - read;
        return ready < 0 ? ready + slots : ready;
    }

    int room (int read, int write) const noexcept
    {
        const int space = read - write - 1;
        return write >= read ? space + slots : space;
    }

    std::vector<T> buffer;
    int slots = 0;
    std::atomic<int> writeIndex{ 0 };
    std::atomic<int> readIndex{ 0 };
};

} // namespace talvane::dsp
