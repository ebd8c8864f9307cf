/*
 * Lays out, hit-tests and paints the choices as words. itemBounds is the one source of geometry:
 * itemAt, the words and the focus ring all use it, so a change there moves them together. A press
 * goes through itemAt to select, and paint reads the selection and hover that SkinSelector keeps.
 */
#include "products/gendle/ui/WordRow.h"

#include "products/gendle/ui/CompLookAndFeel.h"
#include "shared/ui/GlassFonts.h"

namespace gendskin
{
WordRow::WordRow (juce::RangedAudioParameter& parameter, juce::StringArray labelTexts, juce::String captionText,
                  bool isVertical, juce::StringArray readoutLabels)
    : SkinSelector (parameter, std::move (labelTexts), std::move (captionText)), readouts (std::move (readoutLabels)),
      vertical (isVertical)
{
}

juce::Rectangle<float> WordRow::itemBounds (int i) const
{
    const float s = uiScale, w = (float)getWidth(), h = (float)getHeight();
    // Counting at least one item avoids a division by zero when there are no labels.
    const float n = (float)std::max (labels.size(), 1);
    if (!vertical)
        return { (float)i * w / n, 0.0f, w / n, h };

    const float c = showCaption ? std::min (h, 22.0f * s) : 0.0f;
    const float r = hasReadout() ? std::min (h - c, 30.0f * s) : 0.0f;
    // The column gets what the caption and readout strips leave, less some padding. At scale 1 and
    // height 160 with both strips that is 160 - 22 - 30 - 4 = 104; four items keep the full 21
    // each and, centred, start at y = 34. More items shrink to fit.
    const float a = std::max (0.0f, h - c - r - 4.0f * s);
    const float ih = std::min (21.0f * s, a / n);
    return { std::max (w, 0.0f) / 2.0f - 13.0f * s + 4.0f * s, c + 2.0f * s + (a - ih * n) / 2.0f + (float)i * ih,
             26.0f * s, ih };
}

int WordRow::itemAt (juce::Point<float> point) const
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto box = itemBounds (i);
        // Column boxes are narrow, so the hit area grows sideways only; growing it vertically
        // would make neighbours overlap.
        if (vertical)
            box = box.expanded (10.0f * uiScale, 0.0f);
        if (box.contains (point))
            return i;
    }
    return -1;
}

void WordRow::mouseDown (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);
    if (item >= 0)
        select (item);
}

void WordRow::paint (juce::Graphics& g)
{
    const float s = uiScale, w = (float)getWidth(), h = (float)getHeight();
    if (vertical && showCaption)
    {
        g.setColour (juce::Colour (0x9ee4dfd3));
        g.setFont (vantor4::glass::makeKernedFont (11.0f * s, 0.06f, false));
        g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, w, std::min (h, 16.0f * s)),
                    juce::Justification::centred, false);
    }

    const auto font = vantor4::glass::makeKernedFont (12.5f * s, vertical ? 0.03f : 0.1f, false);
    if (vertical && hasReadout())
    {
        g.setColour (juce::Colour (0xffede6d6).withAlpha ((juce::uint8) (isEnabled() ? 255 : 102)));
        // Below scale 1 the readout text stays at 14 instead of shrinking with the rest.
        g.setFont (vantor4::glass::makeFont (std::max (s, 1.0f) * 14.0f, false));
        const float rh = std::min (h, 24.0f * s);
        // The index is in range because hasReadout requires one readout per label and the
        // selection is clamped to the labels.
        g.drawText (readouts[selected], juce::Rectangle<float> (0.0f, h - rh, w, rh), juce::Justification::centred,
                    false);
    }

    for (int i = 0; i < labels.size(); ++i)
        compui::drawWordButton (g, labels[i], itemBounds (i), font,
                                vertical ? juce::Justification::centredLeft : juce::Justification::centred, accent,
                                i == selected ? 1.0f : 0.0f, i == hover ? 1.0f : 0.0f, isEnabled(), s,
                                vertical ? compui::IndicatorStyle::bar : compui::IndicatorStyle::underline, true,
                                false);

    // Without labels the selection is still 0, so the range test is what prevents a ring around
    // nothing.
    if (hasKeyboardFocus (false) && selected >= 0 && selected < labels.size())
    {
        const auto box = itemBounds (selected);
        g.setColour (juce::Colour (0x80e4dfd3));
        g.drawRoundedRectangle (box.getX() + 1.0f, box.getY() + 1.0f, std::max (box.getWidth() - 2.0f, 0.0f),
                                std::max (box.getHeight() - 2.0f, 0.0f), 3.0f, 1.0f);
    }
}
} // namespace gendskin
