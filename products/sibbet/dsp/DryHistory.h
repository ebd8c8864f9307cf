#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace sibbet::engine
{
// The last 262144 samples of the delay-aligned mono dry signal, for LEARN.
// Each slot packs the low 32 bits of its sample number with the sample's
// bits, so a reader can tell a slot the writer has since overwritten. One
// writer (the audio thread), readers on the message thread, no locks.
class DryHistory
{
public:
    static constexpr int capacity = 262144;

    DryHistory();

    // Audio thread, with no block running: later reads see only what follows.
    void prepare (double sampleRate) noexcept;

    // Audio thread.
    void push (float sample) noexcept
    {
        const auto n = written.load (std::memory_order_relaxed);
        const auto tag = (std::uint64_t) (std::uint32_t)n << 32;
        slots[(size_t)(n & (capacity - 1))].store ((std::int64_t) (tag | bitsOf (sample)), std::memory_order_relaxed);
        written.store (n + 1, std::memory_order_relaxed);
    }

    // Audio thread: push for each of count samples, the count kept in a register meanwhile.
    void push (const float* samples, int count) noexcept
    {
        auto n = written.load (std::memory_order_relaxed);
        for (int i = 0; i < count; ++i, ++n)
        {
            const auto tag = (std::uint64_t) (std::uint32_t)n << 32;
            slots[(size_t)(n & (capacity - 1))].store ((std::int64_t) (tag | bitsOf (samples[i])),
                                                       std::memory_order_relaxed);
        }
        written.store (n, std::memory_order_relaxed);
    }
    void publish() noexcept { published.store (written.load (std::memory_order_relaxed), std::memory_order_release); }

    // Message thread: the recent samples at the end of `out` (resized to the
    // capacity, older space zero), with the sample rate and the number of
    // samples written since prepare (not capped). False, with `out` empty,
    // when no consistent copy could be made.
    bool readRecent (std::vector<float>& out, double& sampleRate, std::int64_t& available) const;

private:
    static std::uint32_t bitsOf (float sample) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &sample, sizeof (bits));
        return bits;
    }

    std::unique_ptr<std::atomic<std::int64_t>[]> slots;
    std::atomic<std::int64_t> written{ 0 };
    std::atomic<std::int64_t> published{ 0 };
    std::atomic<std::int64_t> start{ 0 };
    std::atomic<std::int64_t> sequence{ 0 };
    std::atomic<double> rate{ 48000.0 };
};
} // namespace sibbet::engine
