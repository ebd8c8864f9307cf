#pragma once

#include "products/sibbet/dsp/PublishedEvent.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sibbet::engine
{
// A record copied in and out as 32-bit atomic words behind a sequence
// counter: odd while the one writer changes it. Readers never block the
// writer; a reader that sees the counter move retries a few times.
template <typename Record> class SequencedRecord
{
public:
    static_assert (std::is_trivially_copyable_v<Record> && sizeof (Record) % 4 == 0);
    static constexpr size_t numWords = sizeof (Record) / 4;

    // Writer thread only.
    void write (const Record& record) noexcept
    {
        std::array<std::uint32_t, numWords> staged;
        std::memcpy (staged.data(), &record, sizeof (Record));
        sequence.fetch_add (1);
        for (size_t i = 0; i < numWords; ++i)
            words[i].exchange (staged[i]);
        sequence.fetch_add (1);
    }

    // Up to three attempts; false when none found a still record. A counter of
    // 0 (never written) counts as torn when `zeroIsEmpty`.
    bool read (Record& out, bool zeroIsEmpty) const noexcept
    {
        std::array<std::uint32_t, numWords> staged;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const auto before = sequence.load();
            if ((before & 1) != 0 || (zeroIsEmpty && before == 0))
                continue;
            for (size_t i = 0; i < numWords; ++i)
                staged[i] = words[i].load();
            if (sequence.load() == before)
            {
                std::memcpy (static_cast<void*> (&out), staged.data(), sizeof (Record));
                return true;
            }
        }
        return false;
    }

    // Only while no reader runs.
    void clear() noexcept
    {
        sequence.store (0);
        for (auto& w : words)
            w.store (0);
    }

private:
    std::atomic<std::int64_t> sequence{ 0 };
    std::array<std::atomic<std::uint32_t>, numWords> words{};
};

struct EventRingHeader
{
    std::int64_t generation = 0;
    std::int64_t count = 0; // events published since prepare
};

// The 64 most recent events of one engine, written by the audio thread and
// read by the editor without locks.
class EventRing
{
public:
    static constexpr int numSlots = 64;

    // Audio thread.
    void writeEvent (const PublishedEvent& event) noexcept { slots[(size_t)(event.index % numSlots)].write (event); }
    void writeHeader (const EventRingHeader& header) noexcept { headerRecord.write (header); }

    // Any thread.
    bool readHeader (EventRingHeader& out) const noexcept { return headerRecord.read (out, true); }

    // The event of this generation and index, when its slot still holds it.
    bool readEvent (std::int64_t generation, std::int64_t index, PublishedEvent& out) const noexcept
    {
        if (index < 0)
            return false;
        PublishedEvent candidate;
        if (!slots[(size_t)(index % numSlots)].read (candidate, false))
            return false;
        if (candidate.generation != generation || candidate.index != index)
            return false;
        out = candidate;
        return true;
    }

private:
    std::array<SequencedRecord<PublishedEvent>, numSlots> slots;
    SequencedRecord<EventRingHeader> headerRecord;
};
} // namespace sibbet::engine
