/*
 * Passes recent dry samples from the audio thread to a reader without locks. The reader copies
 * what has been published, then checks that neither the writer nor prepare() disturbed the copy,
 * and retries up to three times before giving up.
 */
#include "products/sibbet/dsp/DryHistory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sibbet::engine
{
DryHistory::DryHistory() : slots (new std::atomic<std::int64_t>[capacity])
{
    for (int i = 0; i < capacity; ++i)
        slots[(size_t)i].store (0, std::memory_order_relaxed);
}

void DryHistory::prepare (double sampleRate) noexcept
{
    // The sequence is odd while the fields change and even again afterwards, which is how
    // readRecent() notices. The sample count runs on; moving start up to it is what hides the
    // older samples.
    sequence.fetch_add (1);
    start.store (written.load());
    rate.store (sampleRate);
    published.store (written.load());
    sequence.fetch_add (1);
}

bool DryHistory::readRecent (std::vector<float>& out, double& sampleRate, std::int64_t& available) const
{
    out.resize ((size_t)capacity);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto before = sequence.load();
        if ((before & 1) != 0)
            continue;

        const auto s = start.load();
        const double r = rate.load();
        const auto c = published.load (std::memory_order_acquire);
        if (c < s || !std::isfinite (r) || r <= 0.0)
            continue;

        std::fill (out.begin(), out.end(), 0.0f);
        const auto n = std::min<std::int64_t> (c - s, capacity);
        bool intact = true;
        for (std::int64_t k = 0; k < n && intact; ++k)
        {
            // Oldest first, with the mask wrapping the number into the ring because the capacity
            // is a power of two: sample 262144 is in slot 0.
            const std::int64_t number = c - n + k;
            const auto packed =
                (std::uint64_t)slots[(size_t)(number & (capacity - 1))].load (std::memory_order_relaxed);
            const auto bits = (std::uint32_t) (packed & 0xffffffffu);
            float sample = 0.0f;
            std::memcpy (&sample, &bits, sizeof (sample));
            // A wrong tag means the slot holds another sample; an exponent of all ones is an
            // infinity or NaN. Either one spoils the attempt.
            intact = (std::uint32_t) (packed >> 32) == (std::uint32_t)number && (bits & 0x7f800000u) != 0x7f800000u;
            out[(size_t)(capacity - n + k)] = sample;
        }
        if (!intact)
            continue;

        // The writer must not have lapped the copied range meanwhile.
        const auto p = published.load (std::memory_order_acquire);
        if (p < c || p > c + capacity - 1 || sequence.load() != before)
            continue;

        sampleRate = r;
        available = c - s;
        return true;
    }

    out.clear();
    sampleRate = 0.0;
    available = 0;
    return false;
}
} // namespace sibbet::engine
