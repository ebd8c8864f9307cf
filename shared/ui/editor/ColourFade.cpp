/*
 * Blends from the colour on show to a new target in hue, saturation, brightness and alpha.
 * Starting a fade fixes both ends and a signed hue step, advancing moves only the elapsed time,
 * and reading the colour works it out from these without changing them.
 */
#include "shared/ui/editor/ColourFade.h"

#include "shared/ui/editor/Motion.h"

#include <algorithm>

namespace vantor4::glass
{
namespace
{
constexpr float greyLimit = 0.001f;

void readEnd (juce::Colour c, float& hue, float& saturation, float& brightness, float& alpha)
{
    c.getHSB (hue, saturation, brightness);
    alpha = (float)c.getAlpha() / 255.0f;
}
} // namespace

void ColourFade::snapTo (juce::Colour c)
{
    target = c;
    readEnd (c, fromHue, fromSaturation, fromBrightness, fromAlpha);
    readEnd (c, toHue, toSaturation, toBrightness, toAlpha);
    hueStep = 0.0f;
    durationMs = 0.0f;
    elapsedMs = 0.0f;
}

void ColourFade::fadeTo (juce::Colour c, float newDurationMs)
{
    // Asking again for the same target leaves a running fade at its pace instead of restarting it.
    if (c.getARGB() == target.getARGB())
        return;

    if (newDurationMs <= 0.0f)
    {
        snapTo (c);
        return;
    }

    // Must come before target changes: with no fade running, current() returns target itself.
    readEnd (current(), fromHue, fromSaturation, fromBrightness, fromAlpha);
    target = c;
    readEnd (c, toHue, toSaturation, toBrightness, toAlpha);

    // A grey end has no hue of its own; borrowing the other end's keeps the
    // fade from sweeping through unrelated colours.
    if (toSaturation < greyLimit && !(fromSaturation < greyLimit))
        toHue = fromHue;
    if (fromSaturation < greyLimit && !(toSaturation < greyLimit))
        fromHue = toHue;

    // From 0.95 to 0.05 the difference is -0.9, which becomes +0.1: the hue climbs past 1.0 and
    // current() wraps it.
    hueStep = toHue - fromHue;
    if (hueStep > 0.5f)
        hueStep -= 1.0f;
    if (hueStep < -0.5f)
        hueStep += 1.0f;

    durationMs = newDurationMs;
    elapsedMs = 0.0f;
}

juce::Colour ColourFade::current() const
{
    // A finished fade returns the exact target, free of HSB rounding.
    if (!(durationMs > 0.0f && elapsedMs < durationMs))
        return target;

    const float p = easeMotion (elapsedMs / durationMs);
    float hue = fromHue + p * hueStep;
    if (hue < 0.0f)
        hue += 1.0f;
    else if (hue > 1.0f)
        hue -= 1.0f;

    return juce::Colour (hue, fromSaturation + p * (toSaturation - fromSaturation),
                         fromBrightness + p * (toBrightness - fromBrightness), fromAlpha + p * (toAlpha - fromAlpha));
}

void ColourFade::advance (float dtMs) noexcept
{
    // Negative time counts as zero.
    if (isRunning())
        elapsedMs = std::min (elapsedMs + std::max (dtMs, 0.0f), durationMs);
}
} // namespace vantor4::glass
