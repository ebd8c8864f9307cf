/*
 * Follows the detector's events and keeps two snapshots: a live one for the deepest moment of the
 * open event, and a saved one for the finished event that is still pending. When the detector's
 * total rises, the saved snapshot goes out with that event.
 */
#include "tests/products/sibbet/reference/ReferenceEventPublisher.h"

#include "tests/products/sibbet/reference/ReferenceSpectralMath.h"

#include <cmath>

namespace sibbetref
{
void EventPublisher::reset() noexcept
{
    ++generationCount;
    lastPublishedCount = 0;
    clearLive();
    saved = PeakSnapshot{};
    savedPeakDb = -1.0f;
    savedStart = savedEnd = -1.0;
    events.writeHeader ({ generationCount, 0 });
}

void EventPublisher::clearLive() noexcept
{
    live = PeakSnapshot{};
    livePeakDb = -1.0f;
    liveStart = -1.0;
}

// The order matters. A newly counted event must take the saved snapshot before the next pending
// one overwrites it, and the live snapshot is cleared last because a just closed event still has
// to be copied from it.
void EventPublisher::publish (const DetectorChain& detector, const Mask& appliedMask, float depthDb, float binWidth,
                              bool spectralActive, bool unlinked) noexcept
{
    if (detector.inEvent())
        takeLiveSnapshot (detector, appliedMask, depthDb, binWidth, spectralActive, unlinked);

    if (detector.totalEvents() != lastPublishedCount)
        publishNewEvent (detector);

    if (detector.hasPendingEvent())
        followPendingEvent (detector);

    if (!detector.inEvent())
        clearLive();
}

void EventPublisher::takeLiveSnapshot (const DetectorChain& detector, const Mask& appliedMask, float depthDb,
                                       float binWidth, bool spectralActive, bool unlinked) noexcept
{
    if (detector.currentEventStart() != liveStart)
    {
        live = PeakSnapshot{};
        livePeakDb = -1.0f;
        liveStart = detector.currentEventStart();
    }
    // Only a strictly deeper moment replaces the snapshot, so the first of equal depths stays; a
    // NaN depth is turned away as well.
    if (!(depthDb > livePeakDb))
        return;

    livePeakDb = depthDb;
    live.binWidth = binWidth;
    if (!spectralActive)
    {
        live.measured = 0;
        live.status = PeakSnapshot::statusLive;
        return;
    }
    if (unlinked)
    {
        live.measured = 0;
        live.status = PeakSnapshot::statusUnlinked;
        return;
    }

    live.measured = 1;
    live.status = PeakSnapshot::statusMeasured;
    const auto& power = detector.powerSpectrum();
    for (size_t i = 0; i < power.size(); ++i)
    {
        // The floor on power keeps the amplitude at 1e-12 or more, so a silent bin does not reach
        // the level conversion as zero.
        const float amplitude = std::sqrt (std::max (power[i], 1.0e-24f));
        live.inputDb[i] = levelDb (amplitude);
        live.outputDb[i] = levelDb (amplitude * appliedMask[i]);
    }
}

void EventPublisher::publishNewEvent (const DetectorChain& detector) noexcept
{
    const std::int64_t count = detector.totalEvents();
    const std::int64_t index = count - 1;
    // Slots wrap around: with 65 events in total the newest has index 64 and sits in slot 0.
    const auto& source = detector.ringEvent ((int)(index % DetectorChain::ringSize));

    PublishedEvent event;
    event.generation = generationCount;
    event.index = index;
    event.start = source.start;
    event.end = source.end;
    event.peakScore = source.peakScore;
    event.peakReductionDb = source.peakReductionDb;
    event.centreHz = source.centroidHz;
    event.snapshot = saved;
    event.snapshot.index = index;
    // A different start means the saved spectra belong to another event, so they are marked as not
    // measured.
    if (savedStart != source.start)
        event.snapshot.measured = 0;

    events.writeEvent (event);
    lastPublishedCount = count;
    // The header announces the new count only after the event itself is written.
    events.writeHeader ({ generationCount, count });
}

void EventPublisher::followPendingEvent (const DetectorChain& detector) noexcept
{
    const auto& pending = detector.pendingEvent();
    if (pending.start == savedStart && pending.end == savedEnd)
        return;

    // A merge only extends the end: keep the deeper of the two moments.
    if (pending.start != savedStart || livePeakDb > savedPeakDb)
    {
        saved = live;
        savedPeakDb = livePeakDb;
    }
    savedStart = pending.start;
    savedEnd = pending.end;
}
} // namespace sibbetref
