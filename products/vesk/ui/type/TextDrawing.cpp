/*
 * Measures and draws two kinds of text. Each has a layout function that computes positions without
 * drawing and a draw function that calls it first, so anything that needs the geometry gets the
 * same numbers as the painted result.
 */
#include "products/vesk/ui/type/TextDrawing.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::type
{
ValueWithUnitLayout layoutValueWithUnit (const juce::String& value, const juce::String& unit,
                                         juce::Rectangle<float> area, int justification, float valueHeight,
                                         float unitHeight)
{
    const auto valueFont = regularFont (valueHeight);
    const float valueWidth = valueFont.getStringWidthFloat (value);
    float total = valueWidth;
    // The gap of 3 counts only with a unit, so a bare value is centred or right-aligned on its own
    // width.
    if (unit.isNotEmpty())
        total += regularFont (unitHeight).getStringWidthFloat (unit) + 3.0f;

    float x = area.getX();
    // Centring is tested before right, and neither bit means left. In an area from 0 to 100 with a
    // value 30 wide and a unit 10 wide, total is 43: centred x is 50 - 21.5 = 28.5, right-aligned
    // x is 57.
    if ((justification & juce::Justification::horizontallyCentred) != 0)
        x = area.getX() + area.getWidth() / 2.0f - total / 2.0f;
    else if ((justification & juce::Justification::right) != 0)
        x = area.getRight() - total;

    ValueWithUnitLayout layout;
    layout.valueX = std::round (x);
    // Measured from the rounded valueX, so the gap doesn't shift with the fraction: 28.5 becomes
    // 29 and the unit lands at 29 + 30 + 3 = 62. It is filled in even without a unit.
    layout.unitX = std::round (layout.valueX + valueWidth + 3.0f);
    // Uses the value's font alone, so the smaller unit sits on the same baseline.
    layout.baseline = std::round (area.getY() + area.getHeight() / 2.0f + valueFont.getAscent() / 2.0f -
                                  valueFont.getDescent() / 4.0f);
    layout.total = total;
    return layout;
}

float drawValueWithUnit (juce::Graphics& g, const juce::String& value, const juce::String& unit,
                         juce::Rectangle<float> area, int justification, juce::Colour valueColour,
                         juce::Colour unitColour, float valueHeight, float unitHeight)
{
    const auto layout = layoutValueWithUnit (value, unit, area, justification, valueHeight, unitHeight);
    g.setColour (valueColour);
    g.setFont (regularFont (valueHeight));
    // The x already includes the justification, so both texts are drawn from their left edge.
    g.drawSingleLineText (value, (int)layout.valueX, (int)layout.baseline, juce::Justification::left);
    if (unit.isNotEmpty())
    {
        g.setColour (unitColour);
        g.setFont (regularFont (unitHeight));
        g.drawSingleLineText (unit, (int)layout.unitX, (int)layout.baseline, juce::Justification::left);
    }
    return layout.total;
}

WordLayout layoutWord (juce::Rectangle<float> area, float scale)
{
    WordLayout layout;
    layout.textArea = { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                        juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
    layout.fontHeight = 13.0f * scale;
    const float width = 20.0f * scale;
    const float height = 2.0f * scale;
    const float cx = std::round (area.getCentreX());
    // The bar's centre lies 5 scaled pixels below the area, so callers must leave room there. For
    // an area 80 by 16 at (0, 0) and scale 1, the bar is at (30, 20), 20 wide and 2 high. The area
    // itself is not multiplied by scale.
    const float cy = std::round (area.getBottom() + 5.0f * scale);
    layout.bar = { cx - width / 2.0f, cy - height / 2.0f, width, height };
    return layout;
}

void drawWord (juce::Graphics& g, const juce::String& word, juce::Rectangle<float> area, bool selected, bool hovered,
               float scale)
{
    const auto layout = layoutWord (area, scale);
    g.setFont (regularFont (layout.fontHeight));
    // Selection wins over hover.
    g.setColour (juce::Colour (selected ? palette::snow : hovered ? palette::fog : palette::mist));
    g.drawText (word, layout.textArea, juce::Justification::centred, false);
    if (selected)
    {
        g.setColour (juce::Colour (palette::accent));
        g.fillRect (layout.bar);
    }
}
} // namespace vesk::ui::type
