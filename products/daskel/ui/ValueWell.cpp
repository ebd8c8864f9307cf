/*
 * Draws a parameter's value entry as a well, either boxed or compact, and keeps its colours in
 * step with the base class. paint works from back to front: the recessed box, the outline for
 * focus or a refused entry, the "!" mark and last the value text. The colours are stored here for
 * paint and also passed to the base class, so they should be changed through setColours.
 */
#include "products/daskel/ui/ValueWell.h"

#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>

namespace daskel::hw
{
ValueWell::ValueWell (juce::RangedAudioParameter& boundParameter, const juce::String& displayName,
                      const juce::String& tooltip, bool isCompact)
    : vantor4::ui::ParameterValueEntry (boundParameter, displayName, tooltip, nullptr), compact (isCompact)
{
    ParameterValueEntry::setColours (background, text, accent);
    const auto justify = compact ? juce::Justification::centredLeft : juce::Justification::centred;
    justification = justify;
    // The editor gets the same alignment as the painted text, so the value stays in place when
    // editing starts.
    getEditor().setJustification (justify);
}

ValueWell::~ValueWell() = default;

void ValueWell::setColours (juce::Colour newBackground, juce::Colour newText, juce::Colour newAccent)
{
    background = newBackground;
    text = newText;
    accent = newAccent;
    ParameterValueEntry::setColours (background, text, accent);
    repaint();
}

void ValueWell::hideCaption()
{
    vantor4::ui::hideCaption (*this);
}

juce::String ValueWell::shownText() const
{
    return formatter ? formatter (getCurrentValue()) : juce::String (getCurrentValue(), 2);
}

void ValueWell::paint (juce::Graphics& g)
{
    // One pixel less in size, with a half-pixel offset, puts the one-pixel outline on whole
    // pixels.
    const float e = std::max (0.0f, (float)getWidth() - 1.0f), f = std::max (0.0f, (float)getHeight() - 1.0f);
    const bool focused = hasKeyboardFocus (true);
    const bool rejected = isErrorShown();

    if (!compact)
    {
        g.setColour (background);
        g.fillRoundedRectangle (0.5f, 0.5f, e, f, 3.0f);
        g.setGradientFill (
            juce::ColourGradient (blackAt (107), e / 2.0f + 0.5f, 0.5f, blackAt (0), e / 2.0f + 0.5f, 7.5f, false));
        g.fillRoundedRectangle (0.5f, 0.5f, e, 8.0f, 3.0f);
        g.setColour (withAlphaFraction (juce::Colours::white, isMouseOver (false) ? 0.12f : 0.06f));
        g.fillRect (juce::Rectangle<float> (3.5f, f - 0.5f, e - 6.0f, 1.0f));
    }
    if (focused || rejected)
    {
        // A refused entry takes precedence over focus in the outline's colour.
        g.setColour (rejected ? colours::rejected : accent);
        g.drawRoundedRectangle (0.5f, 0.5f, e, f, 3.0f, 1.0f);
    }
    const float p = compact ? 3.0f : 6.0f;
    float t = std::max (0.0f, e - 2.0f * p);
    // The mark stays while the refused text is still open for correction:
    // the entry keeps its right end free for it.
    if (rejected)
    {
        // The mark takes up to 14 pixels from the right end, and the value gets what remains: a
        // boxed well 101 wide has 88 for text, or 74 beside the mark.
        const float m = std::min (t, 14.0f);
        g.setColour (text);
        g.setFont (vantor4::glass::makeFont (12.0f, false));
        g.drawText ("!", juce::Rectangle<float> (p + 0.5f + t - m, 0.5f, m, f), juce::Justification::centred, false);
        t -= m;
    }
    // While editing, the value isn't painted under the open editor, but the outline and the mark
    // are already drawn.
    if (isEditing())
        return;
    g.setColour (withAlphaFraction (text, isEnabled() ? 1.0f : 0.4f));
    g.setFont (vantor4::glass::makeKernedFont (compact ? 12.0f : 13.0f, 0.04f, false));
    g.drawText (shownText(), juce::Rectangle<float> (p + 0.5f, 0.5f, t, f),
                compact ? juce::Justification::centredLeft : juce::Justification::centred, false);
}
} // namespace daskel::hw
