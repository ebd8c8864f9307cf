#pragma once

#include "products/daskel/TraceFeed.h"

#include <array>

// What the editor's frame takes from the processor's trace feed: the pitch
// trace's ring of points and the meter values the screen and the light spill
// follow. Message thread.
namespace daskel::ui
{
class TraceRing
{
public:
    static constexpr int capacity = 640;
    static constexpr int maxPointsPerFrame = 256;

    struct Drained
    {
        int taken = 0;
        bool needsRepaint = false; // voiced points were held or a new one came
    };

    // Moves at most maxPointsPerFrame waiting points, oldest first, into the
    // ring; the rest wait for the next frame.
    Drained drain (TraceFeed& feed);

    const TracePoint& point (int age) const; // 0: the newest
    int size() const noexcept { return count; }
    int voicedPoints() const noexcept { return voiced; }

private:
    std::array<TracePoint, capacity> ring{};
    int write = 0, count = 0, voiced = 0;
};

// The feed's meter snapshot (correction, loudness, voiced) and the presence
// level the light spill follows.
class MeterFollower
{
public:
    // One frame: true when the snapshot moved past its thresholds (0.5 cent,
    // 0.2 LU or the voiced flag); presence moves 6 % toward its target.
    bool follow (const TraceFeed& feed);

    // 0 while unvoiced, else the loudness from -40 to -15 LUFS as 0.2 .. 1.
    static float presenceTarget (bool voiced, float loudnessLufs);

    float presence = 0.0f;
    float correctionCents = 0.0f, loudnessLufs = -100.0f;
    bool voiced = false;
};
} // namespace daskel::ui
