/*
 * Measures number and unit in their own fonts and places both from one left edge.
 */
#include "shared/ui/DrawValueWithUnit.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

namespace vantor4::glass
{
void drawValueWithUnit (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& valueText,
                        const juce::String& unitText, juce::Colour colour, float numberScale)
{
    // The floor keeps font heights above zero: at 0.05 the number is still 2.6 px high.
    const float d = juce::jmax (numberScale, 0.05f);
    const auto numberFont = makeFont (52.0f * d, false);
    const auto unitFont = makeKernedFont (12.0f * d, 0.1f, true);

    const bool hasUnit = unitText.isNotEmpty();
    const float gap = hasUnit ? 5.0f * d : 0.0f;
    const float numberWidth = numberFont.getStringWidthFloat (valueText);
    const float unitWidth = hasUnit ? unitFont.getStringWidthFloat (unitText) : 0.0f;

    // Widths 60 and 15 with gap 5 total 80; around centre 100 the number starts at 60 and the unit
    // at 125.
    const float left = area.getCentreX() - (numberWidth + gap + unitWidth) * 0.5f;
    // Ascent 40 and descent 10 around centre 50 give baseline 65, so the number spans 25 to 75.
    const float baseline = area.getCentreY() + (numberFont.getAscent() - numberFont.getDescent()) * 0.5f;
    const int baselineY = juce::roundToInt (baseline);

    g.setColour (colour);
    g.setFont (numberFont);
    g.drawSingleLineText (valueText, juce::roundToInt (left), baselineY);

    if (hasUnit)
    {
        g.setColour (palette::textMuted);
        g.setFont (unitFont);
        g.drawSingleLineText (unitText, juce::roundToInt (left + numberWidth + gap), baselineY);
    }
}
} // namespace vantor4::glass
