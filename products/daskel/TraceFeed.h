#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace daskel::ui
{
// One point of the screen's pitch trace, written by the audio thread every
// 10 ms of audio.
struct TracePoint
{
    float pitchNote = 0.0f; // MIDI note with fraction, 0 when unvoiced
    float correctedNote = 0.0f;
    float compressionDb = 0.0f; // deepest summed compression since the last points
    float deEssDb = 0.0f;       // deepest de-ess since the last points
    uint8_t voiced = 0;
    uint8_t doublerOn = 0;
};

// What the audio thread publishes for the editor at the end of every block.
// The fields are relaxed atomics (a reader may see two blocks' fields mixed);
// the points go through a single-producer single-consumer queue.
struct TraceFeed
{
    std::atomic<float> pitchHz{ 0.0f };
    std::atomic<float> correctionCents{ 0.0f };
    std::atomic<float> loudnessLufs{ -100.0f };
    std::atomic<float> riderGainDb{ 0.0f };
    std::atomic<float> compressionDb{ 0.0f };
    std::atomic<float> deEssDb{ 0.0f };
    std::atomic<float> gateGain{ 1.0f };
    std::atomic<float> breathGain{ 1.0f };
    std::atomic<uint32_t> voiced{ 0 };
    std::atomic<float> pointsPerSecond{ 100.0f };
    std::atomic<float> doublerLevel{ 0.0f };
    std::atomic<float> spaceLevel{ 0.0f };
    std::atomic<float> saturationHeat{ 0.0f };
    std::atomic<float> deHarshDb{ 0.0f };
    std::atomic<float> comp1Db{ 0.0f };
    std::atomic<float> comp2Db{ 0.0f };
    std::array<std::atomic<float>, 6> deHarshBandDb{};

    static constexpr int capacity = 2048;
    juce::AbstractFifo points{ capacity };
    std::array<TracePoint, capacity> pointStorage{};

    static void store (std::atomic<float>& field, float value) noexcept
    {
        field.store (value, std::memory_order_relaxed);
    }
    static float load (const std::atomic<float>& field) noexcept { return field.load (std::memory_order_relaxed); }

    // Audio thread: one point, dropped when the queue is full.
    void push (const TracePoint& point) noexcept
    {
        const auto scope = points.write (1);
        if (scope.blockSize1 > 0)
            pointStorage[(size_t)scope.startIndex1] = point;
    }

    // Editor: drops every waiting point (the read position jumps to the write position).
    void discard() noexcept { points.read (points.getNumReady()); }

    // Editor: up to maxCount points, oldest first; how many were taken.
    int pop (TracePoint* destination, int maxCount) noexcept
    {
        const auto scope = points.read (std::min (maxCount, points.getNumReady()));
        int n = 0;
        for (int i = 0; i < scope.blockSize1; ++i)
            destination[n++] = pointStorage[(size_t)(scope.startIndex1 + i)];
        for (int i = 0; i < scope.blockSize2; ++i)
            destination[n++] = pointStorage[(size_t)(scope.startIndex2 + i)];
        return n;
    }
};
} // namespace daskel::ui
