#pragma once

#include "products/sibbet/dsp/EventRing.h"
#include "tests/products/sibbet/reference/ReferenceDetectorChain.h"
#include "tests/products/sibbet/reference/ReferenceSpectralMasks.h"

namespace sibbetref
{
using sibbet::engine::EventRing;
using sibbet::engine::EventRingHeader;
using sibbet::engine::PeakSnapshot;
using sibbet::engine::PublishedEvent;
// Turns the detector's finished events into published ones, each with the
// spectra of its deepest moment. The snapshot saved for the pending event is
// the one published with it once the detector lets it go. Audio thread,
// except the ring's readers.
class EventPublisher
{
public:
    // A new generation: count 0, snapshots empty, the header rewritten.
    void reset() noexcept;

    void publish (const DetectorChain& detector, const Mask& appliedMask, float depthDb, float binWidth,
                  bool spectralActive, bool unlinked) noexcept;

    const EventRing& ring() const noexcept { return events; }
    std::int64_t generation() const noexcept { return generationCount; }

private:
    void takeLiveSnapshot (const DetectorChain& detector, const Mask& appliedMask, float depthDb, float binWidth,
                           bool spectralActive, bool unlinked) noexcept;
    void publishNewEvent (const DetectorChain& detector) noexcept;
    void followPendingEvent (const DetectorChain& detector) noexcept;
    void clearLive() noexcept;

    EventRing events;
    std::int64_t generationCount = 0;
    std::int64_t lastPublishedCount = 0;

    PeakSnapshot live;
    float livePeakDb = -1.0f;
    double liveStart = -1.0;

    PeakSnapshot saved;
    float savedPeakDb = -1.0f;
    double savedStart = -1.0, savedEnd = -1.0;
};
} // namespace sibbetref
