#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The time block's rules, free of components so they can be checked alone.
namespace skerrowui::timerules
{
constexpr float minTimeMs = 1.0f, maxTimeMs = 4000.0f;
constexpr float pixelsPerOctave = 150.0f;  // a free scrub doubles the time per 150 px
constexpr float pixelsPerDivision = 24.0f; // a synced scrub moves one note value per 24 px
constexpr double tapResetMs = 3000.0;

// "500 ms" below 1000 ms (nearest integer), "1.25 s" from there.
juce::String freeTimeText (float ms);
// The synced sub line: "500.0 ms at 120.0 bpm" (tempo below 1 counts as 1).
juce::String syncedSubText (int division, double bpm);
// Milliseconds of a division at a tempo (below 1 bpm counts as 1).
double divisionMs (int division, double bpm);

// The division steps further along the divisions ordered by length (positive
// = longer), stopping at the shortest and the longest; the stored index
// order is the choice list's.
int stepDivisionByLength (int division, int steps);

// A free scrub: the start time doubled per 150 px of travel, within 1..4000 ms.
float scrubbedTime (float startMs, float travelPx);
// A synced scrub: one note value longer per 24 px of travel.
int scrubbedDivision (int startDivision, float travelPx);
// Travel of one drag event: right and up count, Shift a quarter.
float scrubTravel (int dx, int dy, bool fine);

// Tap tempo: the first tap (or one after a pause of 3 s or more) starts a
// measurement; each later tap gives the smoothed interval (0.4 old + 0.6
// new) within 1..4000 ms.
struct TapTempo
{
    double lastTapMs = -1.0;
    double smoothedMs = 0.0;

    std::optional<float> tap (double nowMs);
};
} // namespace skerrowui::timerules
