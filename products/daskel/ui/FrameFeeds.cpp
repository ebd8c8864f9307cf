/*
 * Moves the processor's trace points and meter values into copies the editor can draw from. The
 * ring keeps the newest 640 points and a running count of voiced ones, so deciding on a repaint
 * needs no scan; the follower ignores small meter changes but eases presence on every call.
 */
#include "products/daskel/ui/FrameFeeds.h"

#include <algorithm>
#include <cmath>

namespace daskel::ui
{
TraceRing::Drained TraceRing::drain (TraceFeed& feed)
{
    std::array<TracePoint, maxPointsPerFrame> incoming;
    Drained result;
    // Taken before the loop, because new points may push the last voiced ones out and the picture
    // must still be redrawn without them.
    const bool heldVoiced = voiced > 0;
    bool newVoiced = false;
    result.taken = feed.pop (incoming.data(), maxPointsPerFrame);
    for (int i = 0; i < result.taken; ++i)
    {
        auto& slot = ring[(size_t)write];
        // In a full ring the write slot holds the oldest point, so its voiced mark leaves the
        // count before it is overwritten.
        if (count == capacity && slot.voiced != 0)
            --voiced;
        slot = incoming[(size_t)i];
        if (slot.voiced != 0)
        {
            ++voiced;
            newVoiced = true;
        }
        write = (write + 1) % capacity;
        count = std::min (count + 1, capacity);
    }
    result.needsRepaint = result.taken > 0 && (heldVoiced || newVoiced);
    return result;
}

const TracePoint& TraceRing::point (int age) const
{
    // Adding twice the capacity keeps the dividend positive: with write 0, age 0 gives 1279 % 640
    // = 639. Age must be below size() to reach a stored point.
    return ring[(size_t)((write - 1 - age + 2 * capacity) % capacity)];
}

float MeterFollower::presenceTarget (bool isVoiced, float lufs)
{
    // -27.5 LUFS gives 12.5 / 25 = 0.5; at -35 and below a voiced signal holds 0.2.
    return isVoiced ? std::clamp ((lufs + 40.0f) / 25.0f, 0.2f, 1.0f) : 0.0f;
}

bool MeterFollower::follow (const TraceFeed& feed)
{
    const float cents = TraceFeed::load (feed.correctionCents);
    const float lufs = TraceFeed::load (feed.loudnessLufs);
    const bool nowVoiced = feed.voiced.load (std::memory_order_relaxed) != 0;
    bool moved = false;
    // Compared with the last accepted values, not the last read ones, so a slow drift still adds
    // up to a move.
    if (std::abs (cents - correctionCents) > 0.5f || std::abs (lufs - loudnessLufs) > 0.2f || nowVoiced != voiced)
    {
        correctionCents = cents;
        loudnessLufs = lufs;
        voiced = nowVoiced;
        moved = true;
    }
    presence += 0.06f * (presenceTarget (voiced, loudnessLufs) - presence);
    return moved;
}
} // namespace daskel::ui
