#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// The one way kit and product text gets a font: the platform's default sans
// face at a JUCE font height, "Bold" or "Regular".
juce::Font makeFont (float height, bool bold);

juce::Font makeKernedFont (float height, float extraKerning, bool bold);
} // namespace vantor4::glass
