#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// A large number with a small bold unit after it, the pair centred in area
// and sharing one baseline at the area's vertical centre. numberScale sizes
// both (52 px number, 12 px unit at 1).
void drawValueWithUnit (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& valueText,
                        const juce::String& unitText, juce::Colour colour, float numberScale);
} // namespace vantor4::glass
