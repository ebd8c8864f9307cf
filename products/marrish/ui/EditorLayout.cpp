/*
 * Converts a window width into pixel rectangles for the window's children: forWidth derives one
 * scale from the width alone and passes the design rectangles through scaled.
 */
#include "products/marrish/ui/EditorLayout.h"

#include <cmath>

namespace marrish::ui
{
juce::Rectangle<int> EditorLayout::scaled (float x, float y, float w, float h, float s)
{
    return { juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s) };
}

EditorLayout EditorLayout::forWidth (int width)
{
    EditorLayout l;
    const float s = (float)width / (float)designWidth;
    l.scale = s;
    l.screen = scaled (90, 30, 980, 200, s);
    l.chips = scaled (330, 244, 500, 40, s);
    l.solo = scaled (850, 246, 60, 34, s);
    l.presets = scaled (168, 246, 130, 34, s);
    l.options = scaled (1046, 250, 34, 26, s);
    l.vu = scaled (460, 320, 220, 112, s);
    l.knobs = { scaled (82.2f, 312.2f, 235.6f, 235.6f, s),  scaled (361.1f, 477.1f, 117.8f, 117.8f, s),
                scaled (511.1f, 477.1f, 117.8f, 117.8f, s), scaled (661.1f, 477.1f, 117.8f, 117.8f, s),
                scaled (861.6f, 301.6f, 148.8f, 148.8f, s), scaled (883.3f, 483.3f, 105.4f, 105.4f, s) };
    l.engage = scaled (792, 504, 40, 64, s);
    l.power = scaled (1070, 488, 40, 64, s);
    for (int i = 0; i < 6; ++i)
        l.valueBoxes[(size_t)i] = scaled (6.0f + 162.0f * (float)i, 4, 158, 44, s);
    // At width 1000 the scale is about 0.862; the boxes themselves shrink by that, while their
    // display scale stops at 0.95.
    l.valueBoxScale = std::max (s, 0.95f);

    // Size and centre are truncated here, not rounded: at width 1000, n is 46 and the left edge is
    // 939 - 23 = 916.
    const int n = (int)(54.0f * s);
    l.jewel = { (int)(1090.0f * s) - n / 2, (int)(440.0f * s) - n / 2, n, n };
    return l;
}
} // namespace marrish::ui
