#pragma once

// The meter's fills straight through JUCE's software renderer where its
// context allows it, giving the pixels of the Graphics calls they stand for;
// each falls back to that call otherwise.
#include "shared/ui/FlatMeter.h"
#include "shared/ui/SoftwareRendererState.h"

#include <vector>

namespace vantor4::glass::meterfills
{
// fillRoundedRectangle, the rows between the corners filled by rows and the
// corners' rows kept in `keptCorners` where given. True if filled that way.
bool fillRoundedBar (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool direct,
                     FlatMeter::GradientTable& kept, FlatMeter::KeptCorners* keptCorners, int* filledFromRuns);

// drawLine's band for a horizontal level line. True if filled by rows.
bool fillLevelLine (juce::Graphics& g, float x1, float x2, float y, float thickness, bool direct);

// The runs the table's iterate hands its callback, in order.
void recordRuns (const juce::EdgeTable& table, std::vector<FlatMeter::KeptRun>& runs);

// Kept runs filled in the state's colour within each of the clip's
// rectangles, as the renderer fills the table they came from.
void fillRuns (const std::vector<FlatMeter::KeptRun>& runs, SoftwareRendererState& state,
               const SoftwareRectangleClip& region);
} // namespace vantor4::glass::meterfills
