/*
 * Small numeric helpers for eased and scaled controls: exponential approach, design-to-local
 * rectangles, pixel scale and scale comparison.
 */
#include "products/vesk/ui/obj/Animated.h"

#include "products/vesk/ui/layout/FaceLayout.h"

#include <cmath>
#include <limits>

namespace vesk::ui::obj
{
bool approach (float& value, float target, float elapsedMs, float timeConstantMs, float epsilon)
{
    if (std::abs (target - value) <= epsilon)
    {
        const bool changed = value != target;
        value = target;
        return changed;
    }
    // The exponential makes the result independent of frame length: two 8 ms steps move as far as
    // one of 16 ms. From 0 to 1 with a time constant of 100, 16 ms gives about 0.148.
    value += (1.0f - std::exp (-elapsedMs / juce::jmax (timeConstantMs, 1.0f))) * (target - value);
    return true;
}

juce::Rectangle<int> localRect (juce::Rectangle<int> r, juce::Rectangle<int> bounds, float s)
{
    return layout::toLocal (r, bounds.getPosition(), s);
}

float pixelScaleOf (juce::Graphics& g)
{
    return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

bool sameScale (float a, float b)
{
    const float d = std::abs (a - b);
    return d <= std::numeric_limits<float>::min() ||
           d <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
}
} // namespace vesk::ui::obj
