/*
 * Builds fonts by style name; the kerned variant wraps the plain one, adding spacing as a fraction
 * of font height.
 */
#include "shared/ui/GlassFonts.h"

namespace vantor4::glass
{
juce::Font makeFont (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", height);
}

juce::Font makeKernedFont (float height, float extraKerning, bool bold)
{
    return makeFont (height, bold).withExtraKerningFactor (extraKerning);
}
} // namespace vantor4::glass
