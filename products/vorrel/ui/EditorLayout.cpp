/*
 * Scales a fixed table of design rectangles to a window width; the height plays no part, so the
 * caller has to keep the aspect ratio.
 */
#include "products/vorrel/ui/EditorLayout.h"

#include <cmath>

namespace vorrel::ui
{
namespace
{
// Rounds outwards, so no edge is cut. At scale 1.5 the drive knob's 181.5 to 568.5 vertically
// becomes 181 to 569.
juce::Rectangle<int> contain (float a, float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x * a, y * a, w * a, h * a).getSmallestIntegerContainer();
}

// Position and size round separately: at width 600 the preset's x of 346.67 becomes 347 and its
// width of 199.17 becomes 199.
juce::Rectangle<int> nearest (float a, float x, float y, float w, float h)
{
    return { juce::roundToInt (x * a), juce::roundToInt (y * a), juce::roundToInt (w * a), juce::roundToInt (h * a) };
}
} // namespace

EditorLayout EditorLayout::forWidth (int width)
{
    const float a = (float)width / (float)designWidth;
    EditorLayout l;
    l.scale = a;
    l.coal = contain (a, 76, 121, 258, 258);
    l.drive = contain (a, 76, 121, 258, 258);
    l.tone = contain (a, 366, 118, 120, 120);
    l.mix = contain (a, 476, 118, 120, 120);
    l.output = contain (a, 586, 118, 120, 120);
    l.autoButton = contain (a, 473, 358, 34, 34);
    l.powerButton = contain (a, 545, 358, 34, 34);
    l.options = contain (a, 624, 358, 28, 28);
    l.previous = nearest (a, 380, 76, 30, 30);
    l.preset = nearest (a, 416, 76, 239, 30);
    l.next = nearest (a, 661, 76, 30, 30);
    l.driveEntry = nearest (a, 152, 375, 106, 45);
    l.toneEntry = nearest (a, 382, 263, 97, 47);
    l.mixEntry = nearest (a, 487, 263, 97, 47);
    l.outputEntry = nearest (a, 592, 263, 97, 47);
    l.readout = nearest (a, 388, 320, 294, 22);
    return l;
}

// The limits are inclusive and tested separately, so 1152 x 367 passes although its proportions
// differ from the design's.
bool EditorLayout::isStoredSizeUsable (int w, int h)
{
    return w >= minWidth && w <= maxWidth && h >= minHeight && h <= maxHeight;
}
} // namespace vorrel::ui
