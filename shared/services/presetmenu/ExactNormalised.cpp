/*
 * Searches the floats beside a stored normalised value for one that survives the trip to a real
 * value and back, which can round its last bits.
 */
#include "shared/services/presetmenu/ExactNormalised.h"

#include <cmath>

namespace talvane::presets
{
float snapNormalised (const juce::RangedAudioParameter& p, float x)
{
    const auto& range = p.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, x))));
}

float exactNormalised (const juce::RangedAudioParameter& p, float v)
{
    if (snapNormalised (p, v) == v)
        return v;

    float up = v, down = v;
    for (int k = 1; k <= 4; ++k)
    {
        // Each walk stops at its end of the range: from 1 only the downward one moves.
        up = std::nexttoward (up, 1.0L);
        down = std::nexttoward (down, 0.0L);
        if (snapNormalised (p, up) == v)
            return up;
        if (snapNormalised (p, down) == v)
            return down;
    }
    return v;
}
} // namespace talvane::presets
