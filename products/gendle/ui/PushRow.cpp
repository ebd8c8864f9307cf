/*
 * Shows a parameter's choices as equal cells, each a round button with its label to the right.
 * itemAt turns a point into a cell index for both mouse handlers; mouseDown stores it in pressed,
 * and mouseUp compares it with the cell under the release before calling select. paint reads
 * pressed, selected and hover, so the handlers repaint after changing pressed.
 */
#include "products/gendle/ui/PushRow.h"

#include "products/gendle/ui/SkinArt.h"
#include "shared/ui/GlassFonts.h"

namespace gendskin
{
PushRow::PushRow (juce::RangedAudioParameter& parameter, juce::StringArray labelTexts, juce::String captionText)
    : SkinSelector (parameter, std::move (labelTexts), std::move (captionText))
{
}

int PushRow::itemAt (juce::Point<float> point) const
{
    // The max avoids dividing by zero when there are no labels.
    const float cell = (float)getWidth() / (float)std::max (labels.size(), 1);
    // A shared edge belongs to the right-hand cell: with three cells in 300 px, x = 100 gives 1
    // and x = 300 gives -1.
    for (int i = 0; i < labels.size(); ++i)
        if (juce::Rectangle<float> ((float)i * cell, 0.0f, cell, (float)getHeight()).contains (point))
            return i;
    return -1;
}

void PushRow::mouseDown (const juce::MouseEvent& e)
{
    pressed = itemAt (e.position);
    repaint();
}

void PushRow::mouseUp (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);
    // The test for item >= 0 matters because a press and a release that both miss would match as
    // -1.
    if (item >= 0 && item == pressed && item != selected)
        select (item);
    pressed = -1;
    repaint();
}

void PushRow::paint (juce::Graphics& g)
{
    const float s = uiScale, h = (float)getHeight();
    const float cell = (float)getWidth() / (float)std::max (labels.size(), 1);
    const float b = 22.0f * s;
    g.setFont (vantor4::glass::makeKernedFont (11.0f * s, 0.06f, false));
    for (int i = 0; i < labels.size(); ++i)
    {
        const float x = (float)i * cell;
        drawButton (g, { x + b / 2.0f + 1.0f, h / 2.0f }, b, i == selected, i == pressed && i != selected, isEnabled());
        const float alpha = i == selected ? 1.0f : i == hover ? 0.8f : 0.5f;
        g.setColour (juce::Colour (0xffe4dfd3).withAlpha (alpha));
        g.drawText (labels[i], juce::Rectangle<float> (x + 7.0f * s + b, 0.0f, std::max (0.0f, cell - 7.0f * s - b), h),
                    juce::Justification::centredLeft, false);
    }

    if (hasKeyboardFocus (false) && selected >= 0 && selected < labels.size())
    {
        g.setColour (juce::Colour (0xb2e4dfd3));
        g.drawEllipse (juce::Rectangle<float> (b + 4.0f, b + 4.0f)
                           .withCentre ({ (float)selected * cell + b / 2.0f + 1.0f, h / 2.0f }),
                       1.0f);
    }
}
} // namespace gendskin
