/*
 * Draws a knob with its labels on an arc and a readout plate below, and turns clicks and drags
 * into selections. knobCentre and labelAngleDegrees are the shared geometry: labelBox, the tick
 * marks, the pointer and the hit tests build on them, so what is drawn and what is clickable move
 * together. mouseDown only records the starting state; mouseDrag selects as it goes, and mouseUp
 * acts only if no drag step was made.
 */
#include "products/gendle/ui/RotarySelector.h"

#include "products/gendle/ui/SkinArt.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace gendskin
{
RotarySelector::RotarySelector (juce::RangedAudioParameter& parameter, juce::StringArray labelTexts,
                                juce::StringArray readoutLabels, juce::String captionText)
    : SkinSelector (parameter, std::move (labelTexts), std::move (captionText)), readouts (std::move (readoutLabels))
{
}

juce::Point<float> RotarySelector::knobCentre() const
{
    const float s = uiScale, h = (float)getHeight();
    const float t = std::min (h, 18.0f * s);
    // Centres the knob between the caption strip and the 33 px kept for the plate, then shifts it
    // down 6 px. At scale 1 and height 120: 18 + 6 + (102 - 33) / 2 = 58.5.
    return { (float)getWidth() / 2.0f, t + 6.0f * s + (h - t - std::min (h - t, 33.0f * s)) / 2.0f };
}

float RotarySelector::labelAngleDegrees (int i) const
{
    // Spreads the labels from -80 to 80 degrees, with 0 straight up: five labels sit at -80, -40,
    // 0, 40 and 80. The max keeps a single label from dividing by zero; it sits at -80.
    return (float)i * 160.0f / (float)std::max (labels.size() - 1, 1) - 80.0f;
}

juce::Rectangle<float> RotarySelector::labelBox (int i) const
{
    const float s = uiScale;
    const float a = juce::degreesToRadians (labelAngleDegrees (i));
    const auto c = knobCentre();
    const float d = 45.0f * s;
    // Sine goes to x and negated cosine to y because angles run clockwise from the top and y grows
    // downwards.
    return juce::Rectangle<float> (30.0f * s, 14.0f * s)
        .withCentre ({ c.x + std::sin (a) * d, c.y - std::cos (a) * d });
}

int RotarySelector::itemAt (juce::Point<float> point) const
{
    int found = -1;
    // There is no early exit, so where two expanded boxes overlap the later label wins.
    for (int i = 0; i < labels.size(); ++i)
        if (labelBox (i).expanded (3.0f).contains (point))
            found = i;
    return found;
}

void RotarySelector::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.position.y;
    pressIndex = selected;
    moved = false;
}

void RotarySelector::mouseDrag (const juce::MouseEvent& e)
{
    // Floored: one pixel down already steps down, a step up needs the full distance.
    const int steps = (int)std::floor ((pressY - e.position.y) / (18.0f * uiScale));
    // Once set, moved stays set until the next press, so dragging back to the start selects
    // pressIndex again. Steps count from the press, not from the previous drag event.
    if (steps != 0)
        moved = true;
    if (moved)
        select (pressIndex + steps);
}

void RotarySelector::mouseUp (const juce::MouseEvent& e)
{
    if (moved)
        return;
    const int item = itemAt (e.position);
    if (item >= 0)
        select (item);
    else if (e.position.getDistanceFrom (knobCentre()) <= 0.6f * 52.0f * uiScale && !labels.isEmpty())
        select ((selected + 1) % labels.size());
}

void RotarySelector::paint (juce::Graphics& g)
{
    const float s = uiScale, w = (float)getWidth(), h = (float)getHeight();
    const float t = std::min (h, 18.0f * s), d = 52.0f * s;
    const auto c = knobCentre();

    g.setColour (juce::Colour (0xc7e4dfd3));
    g.setFont (vantor4::glass::makeKernedFont (11.0f * s, 0.06f, false));
    g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, w, t), juce::Justification::centred, false);

    for (int i = 0; i < labels.size(); ++i)
    {
        const float a = juce::degreesToRadians (labelAngleDegrees (i));
        const auto at = [&] (float radius)
        { return juce::Point<float> (c.x + std::sin (a) * radius, c.y - std::cos (a) * radius); };
        g.setColour (juce::Colour (0x8ce4dfd3));
        g.drawLine (juce::Line<float> (at (3.0f * s + d / 2.0f), at (6.0f * s + d / 2.0f)), 1.0f);
        const float alpha = i == selected ? 1.0f : i == hover ? 0.85f : 0.55f;
        g.setColour (juce::Colour (0xffe4dfd3).withAlpha (alpha));
        g.setFont (i == selected ? vantor4::glass::makeFont (11.0f * s, false)
                                 : vantor4::glass::makeKernedFont (10.5f * s, 0.06f, false));
        g.drawText (labels[i], labelBox (i), juce::Justification::centred, false);
    }

    const auto& knob = Art::instance().geometry ("knob");
    if (knob.valid && knob.skirtR > 0.0f)
    {
        // Scales the art so that its skirt spans d: a skirtR of 130 gives 52 / 260 = 0.2. Without
        // valid geometry the knob is left out, but labels and plate are still drawn.
        const float scale = d / (2.0f * knob.skirtR);
        const juce::Point<float> anchor (knob.centreX, knob.centreY);
        drawLayer (g, "knob_body", knob, c, anchor, scale, juce::Colour(), isEnabled() ? 1.0f : 0.55f, 0.0f, anchor);
        // Only the pointer layer turns, about the cap's centre, by the same angle that places the
        // selected label.
        drawLayer (g, "knob_pointer", knob, c, anchor, scale,
                   knob.pointerIsLight ? juce::Colour (0xfff0843a) : juce::Colour(), isEnabled() ? 1.0f : 0.5f,
                   juce::degreesToRadians (labelAngleDegrees (selected)), { knob.capCentreX, knob.capCentreY });
    }

    const float plateZone = std::min (h, 28.0f * s);
    const float pw = std::min (84.0f * s, w - 14.0f * s), ph = std::min (26.0f * s, plateZone);
    const juce::Rectangle<float> plate ((w - pw) / 2.0f, h - plateZone + (plateZone - ph) / 2.0f, pw, ph);
    drawWindow (g, plate);
    // The readouts are a separate list that may be shorter than the labels, so the index is
    // checked against it.
    if (selected >= 0 && selected < readouts.size())
    {
        g.setColour (juce::Colour (0xffede6d6));
        // The text stays at 14 px when the scale drops below 1.
        g.setFont (vantor4::glass::makeFont (std::max (s, 1.0f) * 14.0f, false));
        g.drawText (readouts[selected], plate, juce::Justification::centred, false);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0xb2e4dfd3));
        g.drawEllipse (juce::Rectangle<float> (d + 6.0f, d + 6.0f).withCentre (c), 1.0f);
    }
}
} // namespace gendskin
