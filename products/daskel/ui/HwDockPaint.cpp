/*
 * Paints the dock from the state that refresh, the drag handlers and resized leave behind. The
 * recess and labels come first, then the drop well, then either an error with its hint or the
 * status with an optional learn line. Text heights are shares of the well's free height, so they
 * shrink with the dock.
 */
#include "products/daskel/ui/HwDock.h"
#include "products/daskel/ui/PanelPainters.h"
#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>

// The dock's painting: the recess, its labels, the drop well and the status lines.

namespace daskel::hw
{
void HwDock::paint (juce::Graphics& g)
{
    const float Wf = (float)getWidth(), Hf = (float)getHeight();
    const auto bounds = getLocalBounds().toFloat();
    // The cast picks the byte overload of withAlpha: 0x66 is 102 of 255, or 40 %. The float
    // overload would expect 0 .. 1.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x66));
    g.fillRoundedRectangle (bounds, 6.0f);
    drawEdgeLight (g, bounds, 1.0f);

    drawPanelLabel (g, "REFERENCE", { 12.0f, 4.0f, std::max (0.0f, Wf - 24.0f), 14.0f }, 9.5f, 0.22f,
                    juce::Justification::centredLeft, false, 0.62f);
    drawPanelLabel (g, "MATCH", { Wf - 78.0f, Hf - 14.0f, 68.0f, 11.0f }, 8.0f, 0.16f, juce::Justification::centred,
                    false, 0.62f);

    const auto well = dropWell;
    g.setColour (juce::Colour (0xff08090b));
    g.fillRoundedRectangle (well, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x12));
    // Inset by 3 at both ends so that the light line stays clear of the well's rounded corners.
    g.fillRect (well.getX() + 3.0f, well.getBottom() - 1.0f, well.getWidth() - 6.0f, 1.0f);
    if (dragHover)
    {
        g.setColour (colours::focusRing.withAlpha ((juce::uint8)0x8c));
        g.drawRoundedRectangle (well.getX() + 1.0f, well.getY() + 1.0f, std::max (0.0f, well.getWidth() - 2.0f),
                                std::max (0.0f, well.getHeight() - 2.0f), 4.0f, 1.2f);
    }

    // The bottom 28 units are left for the value well, a child component drawn over this one. A
    // drop well 92 high leaves T = 64.
    const float T = std::max (0.0f, well.getHeight() - 28.0f);
    const bool target = hasTarget();
    juce::Colour statusColour (0xff6e6355);
    // Testing the error first agrees with dockStatusText, because handOver clears the error when
    // an analysis starts. A loaded target keeps the dull colour until that analysis is over.
    if (errorText.isNotEmpty())
        statusColour = colours::focusRing.withAlpha ((juce::uint8)0xf2);
    else if (target && !analysing)
        statusColour = colours::focusRing.withAlpha ((juce::uint8)0xd9);

    g.setFont (vantor4::glass::makeKernedFont (9.0f, 0.1f, false));
    g.setColour (statusColour);
    if (errorText.isNotEmpty())
    {
        // With T = 64 the error ends 37.1 below the well's top and the hint starts at 39.7, a
        // small gap between two rows that share the free height.
        g.drawText (errorText,
                    juce::Rectangle<float> (well.getX(), well.getY(), well.getWidth(), std::max (0.0f, 0.58f * T)),
                    juce::Justification::centredBottom, true);
        g.setFont (vantor4::glass::makeKernedFont (8.5f, 0.06f, false));
        g.setColour (juce::Colour (0xff8a7e6e));
        g.drawText (
            dockErrorHint (errorText),
            juce::Rectangle<float> (well.getX(), well.getY() + 0.62f * T, well.getWidth(), std::max (0.0f, 0.38f * T)),
            juce::Justification::centredTop, true);
        // An error takes the whole text area, so the learn line stays hidden until refresh clears
        // it.
        return;
    }

    const auto learnText = currentLearnText();
    // An empty learn text gives its share back and the status is centred in all of T; with T = 64
    // a learn line takes 26.9.
    const float m = learnText.isNotEmpty() ? 0.42f * T : 0.0f;
    g.drawText (currentStatus(), juce::Rectangle<float> (well.getX(), well.getY(), well.getWidth(), T - m),
                juce::Justification::centred, true);
    if (learnText.isNotEmpty())
    {
        const int state = learnState();
        g.setFont (vantor4::glass::makeKernedFont (7.5f, 0.1f, false));
        g.setColour (state == 1 || state == 2 || voiceLearned() ? colours::focusRing.withAlpha ((juce::uint8)0xcc)
                                                                : juce::Colour (0xff6e6355));
        // Starts 4 units above the end of the status box and is that much taller, which pulls the
        // line closer while its bottom stays at T.
        g.drawText (learnText,
                    juce::Rectangle<float> (well.getX(), well.getY() + T - m - 4.0f, well.getWidth(), m + 4.0f),
                    juce::Justification::centredTop, true);
    }
}
} // namespace daskel::hw
