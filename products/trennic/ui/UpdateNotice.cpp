/*
 * Draws the update notice as a small chip or as a card with a heading and a sentence, on top of
 * the shared notice class that supplies the scale and the label. Measures are given at scale 1 and
 * multiplied by the scale, so chip, card and fonts grow together.
 */
#include "products/trennic/ui/UpdateNotice.h"

#include "products/trennic/ui/Palette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

namespace corla::ui
{
UpdateNotice::UpdateNotice (const juce::String& productCode, const juce::String& version, const juce::String& page)
    : vantor4::ui::UpdateNotice (productCode, version, page)
{
    // In this constructor's body the base is already built, so virtual calls made from refresh
    // reach the overrides of this class.
    refresh();
}

juce::Rectangle<int> UpdateNotice::chipBounds (juce::Rectangle<int> content, float s)
{
    // At scale 1, content 1000 wide at the origin puts the chip at x = 1000 - 12 - 104 = 884 and y
    // = 12.
    const int w = juce::roundToInt (104.0f * s), h = juce::roundToInt (22.0f * s), e = juce::roundToInt (12.0f * s);
    return { content.getRight() - e - w, content.getY() + e, w, h };
}

void UpdateNotice::paintChip (juce::Graphics& g, bool over, bool down)
{
    const float s = getScale();
    vantor4::glass::paintGlassButton (g, getLocalBounds().toFloat().reduced (0.5f), 5.0f * s, over, down);
    g.setColour (palette::text);
    g.setFont (vantor4::glass::makeFont (10.0f * s, true));
    g.drawText (getLabel(), getLocalBounds(), juce::Justification::centred, true);
}

void UpdateNotice::paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& sentence)
{
    using vantor4::glass::makeFont;
    const float s = getScale();
    vantor4::glass::paintGlassPanel (g, area.toFloat(), palette::surface, palette::surfaceHigh, 6.0f * s, false);
    g.setColour (palette::text);
    g.setFont (makeFont (11.0f * s, true));
    g.drawText ("UPDATE AVAILABLE", area.reduced (juce::roundToInt (10 * s)).removeFromTop (juce::roundToInt (16 * s)),
                juce::Justification::centredLeft, true);
    g.setColour (palette::textSoft);
    g.setFont (makeFont (11.0f * s, false));
    // The sentence wraps onto at most two lines; JUCE squeezes a longer one and then cuts it
    // short.
    g.drawFittedText (sentence,
                      juce::Rectangle<int> (juce::roundToInt (10 * s), juce::roundToInt (28 * s),
                                            area.getWidth() - juce::roundToInt (20 * s), juce::roundToInt (30 * s)),
                      juce::Justification::topLeft, 2);
}
} // namespace corla::ui
