/*
 * Shifts warm band colours toward red for the panels and sets up the precision look with the
 * multiband dial and property names.
 */
#include "products/brisund/ui/MbLookAndFeel.h"

#include <algorithm>

namespace mbcui
{
MbLookAndFeel::MbLookAndFeel() : PrecisionLookAndFeel ({ precisionProperty, dialProportions, utilityProperty }) {}

MbLookAndFeel::~MbLookAndFeel() = default;

juce::Colour MbLookAndFeel::panelTint (juce::Colour c)
{
    float hue, saturation, brightness;
    c.getHSB (hue, saturation, brightness);
    const float degrees = hue * 360.0f;

    float weight = 0.0f;
    if (degrees > 32.0f && degrees < 100.0f)
    {
        if (degrees < 40.0f)
            weight = (degrees - 32.0f) * 0.125f;
        else if (degrees <= 70.0f)
            weight = 1.0f;
        else
            weight = 1.0f - (degrees - 70.0f) / 30.0f;
    }

    // Greyish colours move less: at 50 degrees weight is 1, so saturation 0.1 gives e = 0.4 (hue
    // 46.2, saturation 0.1064), and from saturation 0.25 up e is 1 (hue 40.5).
    const float e = std::min (4.0f * saturation, 1.0f) * weight;
    if (e <= 0.0f)
        return c;

    return juce::Colour::fromHSV ((degrees - 9.5f * e) / 360.0f,
                                  juce::jlimit (0.0f, 1.0f, (1.0f + 0.16f * e) * saturation), brightness,
                                  c.getFloatAlpha());
}
} // namespace mbcui
