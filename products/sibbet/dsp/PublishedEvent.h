#pragma once

#include <array>
#include <cstdint>

namespace sibbet::engine
{
// The spectra of an event's deepest moment.
struct PeakSnapshot
{
    enum Status : std::int32_t
    {
        statusNone = 0,
        statusMeasured = 1, // the linked spectral model was measured
        statusLive = 2,     // the event happened on the Live path
        statusUnlinked = 3  // the channels were unlinked
    };

    std::int64_t index = -1; // the event's index once published; -1 holds no event
    float binWidth = 0.0f;
    std::int32_t status = statusNone;
    std::uint8_t measured = 0; // 1 when the spectra belong to this event
    std::array<float, 129> inputDb{};
    std::array<float, 129> outputDb{};
};

// One detected ess as the editor reads it from the engine's event ring.
struct PublishedEvent
{
    std::int64_t generation = 0; // the engine's prepare count when written
    std::int64_t index = 0;      // serial number since prepare
    double start = 0.0;          // s of detector time since prepare
    double end = 0.0;            // s, last active frame
    float peakScore = 0.0f;      // shown as confidence
    float peakReductionDb = 0.0f;
    float centreHz = 0.0f;
    PeakSnapshot snapshot;
};
} // namespace sibbet::engine
