#pragma once

#include <atomic>

namespace skerrow
{
// What the core publishes once per block for the editor and the echo stage.
// Each field is its own relaxed atomic: readers on the message thread may see
// values of different blocks, never a torn float.
struct DelayReadout
{
    std::atomic<float> timeMs[2]{ { 500.0f }, { 375.0f } }; // period each engine plays now
    std::atomic<float> outputPeak[2]{ { 0.0f }, { 0.0f } };
    std::atomic<float> duckGain{ 1.0f };
    std::atomic<float> inputPeak{ 0.0f }; // largest input sample of the last block
    std::atomic<float> freeze{ 0.0f };
    std::atomic<float> bpm{ 120.0f };
    std::atomic<float> shortEcho[2]{ { 0.0f }, { 0.0f } };

    static float read (const std::atomic<float>& field) noexcept { return field.load (std::memory_order_relaxed); }
    static void write (std::atomic<float>& field, float value) noexcept
    {
        field.store (value, std::memory_order_relaxed);
    }
};
} // namespace skerrow
