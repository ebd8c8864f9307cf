/*
 * Picks a tooltip from the pointer's position each time one is asked for, falling back to the base
 * selector's.
 */
#include "products/cavorn/ui/TabTipSelector.h"

namespace cavorn::ui
{
TabTipSelector::TabTipSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels,
                                juce::StringArray tips)
    : CoordinatedSelector (parameter, labels, false, {}), segmentTips (std::move (tips)), count (labels.size())
{
}

juce::String TabTipSelector::getTooltip()
{
    const auto p = getMouseXYRelative();
    if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && count > 0)
    {
        // Assumes segments of equal width: with four labels across 200 pixels, x = 150 gives 4 *
        // 150 / 200 = 3.
        const int segment = juce::jlimit (0, count - 1, count * p.x / std::max (getWidth(), 1));
        if (segment < segmentTips.size() && segmentTips[segment].isNotEmpty())
            return segmentTips[segment];
    }
    return CoordinatedSelector::getTooltip();
}
} // namespace cavorn::ui
