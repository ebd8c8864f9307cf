#include "products/daskel/ui/PanelPalette.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
float glowLevel = 1.0f;

juce::Colour colours::stageAccent (int stage)
{
    static const juce::Colour accents[] = { juce::Colour (0xff4fa8e8), juce::Colour (0xff35d2ec),
                                            juce::Colour (0xff3be8b0), juce::Colour (0xffffc848),
                                            juce::Colour (0xffff8a42), juce::Colour (0xffff5fa8),
                                            juce::Colour (0xff9c6bff), juce::Colour (0xffd8e8f4) };
    return accents[std::clamp (stage, 0, 7)];
}

std::uint8_t alphaByte (float fraction)
{
    if (!(fraction > 0.0f)) // NaN reads as transparent
        return 0;
    if (fraction >= 1.0f)
        return 255;
    // In float, as the fractions are given, so 0.3 (76.5) rounds to 76;
    // nearbyint in the default rounding mode takes halves to the even neighbour.
    const float scaled = fraction * 255.0f;
    return (std::uint8_t)std::clamp ((int)std::nearbyint (scaled), 0, 255);
}

juce::Colour withAlphaFraction (juce::Colour colour, float fraction)
{
    return colour.withAlpha ((juce::uint8)alphaByte (fraction));
}

juce::Colour whiteAt (int alpha)
{
    return juce::Colour ((juce::uint8)255, (juce::uint8)255, (juce::uint8)255, (juce::uint8)std::clamp (alpha, 0, 255));
}

juce::Colour blackAt (int alpha)
{
    return juce::Colour ((juce::uint8)0, (juce::uint8)0, (juce::uint8)0, (juce::uint8)std::clamp (alpha, 0, 255));
}
} // namespace daskel::hw
