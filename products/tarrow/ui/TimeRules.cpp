/*
 * Works out times, divisions and texts from plain numbers. Synced steps and scrubs both go through
 * stepDivisionByLength(), which walks a length-sorted table built on first use; only TapTempo
 * keeps state between calls.
 */
#include "products/tarrow/ui/TimeRules.h"

#include "products/tarrow/dsp/NoteDivisionTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skerrowui::timerules
{
namespace
{
using skerrow::numNoteDivisions;

struct LengthOrder
{
    std::array<int, numNoteDivisions> byLength{}; // indices, shortest first
    std::array<int, numNoteDivisions> rank{};     // position of each index in byLength
};

const LengthOrder& lengthOrder()
{
    static const LengthOrder order = []
    {
        LengthOrder o;
        for (int i = 0; i < numNoteDivisions; ++i)
            o.byLength[(size_t)i] = i;
        // Stable, so divisions of equal length keep their index order.
        std::stable_sort (o.byLength.begin(), o.byLength.end(),
                          [] (int a, int b)
                          { return skerrow::divisionWholeNotes (a) < skerrow::divisionWholeNotes (b); });
        // Inverts the sorted list: byLength {2, 0, 1} gives rank {1, 2, 0}.
        for (int r = 0; r < numNoteDivisions; ++r)
            o.rank[(size_t)o.byLength[(size_t)r]] = r;
        return o;
    }();
    return order;
}
} // namespace

juce::String freeTimeText (float ms)
{
    if (ms < 1000.0f)
        return juce::String (juce::roundToInt (ms)) + " ms";
    return juce::String (ms / 1000.0f, 2) + " s";
}

double divisionMs (int division, double bpm)
{
    // A whole note is four beats, hence 240 / bpm seconds: at 120 bpm 2 s, and a quarter (0.25)
    // gives 500 ms.
    return 240.0 / std::max (bpm, 1.0) * skerrow::divisionWholeNotes (division) * 1000.0;
}

juce::String syncedSubText (int division, double bpm)
{
    return juce::String (divisionMs (division, bpm), 1) + " ms at " + juce::String (bpm, 1) + " bpm";
}

int stepDivisionByLength (int division, int steps)
{
    const auto& o = lengthOrder();
    const int rank = o.rank[(size_t)juce::jlimit (0, numNoteDivisions - 1, division)];
    return o.byLength[(size_t)juce::jlimit (0, numNoteDivisions - 1, rank + steps)];
}

float scrubbedTime (float startMs, float travelPx)
{
    // Equal travel gives equal ratios: from 500 ms, 150 px gives 1000 ms and -150 px gives 250 ms.
    return juce::jlimit (minTimeMs, maxTimeMs, startMs * std::exp2 (travelPx / pixelsPerOctave));
}

int scrubbedDivision (int startDivision, float travelPx)
{
    // The cast drops the fraction towards zero, so 23 px either way changes nothing and 50 px
    // makes two steps.
    return stepDivisionByLength (startDivision, (int)(travelPx / pixelsPerDivision));
}

float scrubTravel (int dx, int dy, bool fine)
{
    // Screen y grows downwards, so dy is subtracted to make upward movement count as longer.
    return (float)(dx - dy) * (fine ? 0.25f : 1.0f);
}

std::optional<float> TapTempo::tap (double nowMs)
{
    std::optional<float> result;
    if (lastTapMs >= 0.0 && nowMs - lastTapMs < tapResetMs)
    {
        const double interval = nowMs - lastTapMs;
        // Zero means no interval yet, so the first is taken whole. Taps at 0, 500 and 1100 ms give
        // 500, then 0.4 * 500 + 0.6 * 600 = 560.
        smoothedMs = smoothedMs <= 0.0 ? interval : 0.4 * smoothedMs + 0.6 * interval;
        result = juce::jlimit (minTimeMs, maxTimeMs, (float)smoothedMs);
    }
    else
    {
        smoothedMs = 0.0;
    }
    lastTapMs = nowMs;
    return result;
}
} // namespace skerrowui::timerules
