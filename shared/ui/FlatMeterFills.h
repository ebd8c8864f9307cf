#pragma once

// The meter's fills straight through JUCE's software renderer where its
// context allows it, giving the pixels of the Graphics calls they stand for;
// each falls back to that call otherwise.
#include "shared/ui/FlatMeter.h"
#include "shared/ui/SoftwareRendererState.h"

#include <array>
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

// A line's band as Path::addLineSegment places its four corners, moved onto
// the device by `transform`.
inline std::array<juce::Point<float>, 4> lineCornersOnDevice (juce::Line<float> line, float thickness,
                                                              const juce::AffineTransform& transform)
{
    const auto reversed = line.reversed();
    const float half = thickness * 0.5f;
    std::array<juce::Point<float>, 4> p{ line.getPointAlongLine (0.0f, half), line.getPointAlongLine (0.0f, -half),
                                         reversed.getPointAlongLine (0.0f, half),
                                         reversed.getPointAlongLine (0.0f, -half) };
    for (auto& q : p)
        transform.transformPoint (q.x, q.y);
    return p;
}
} // namespace vantor4::glass::meterfills
