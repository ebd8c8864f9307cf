#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The face's two small chrome buttons: the header's keys (Save, Library,
// Options) and a single text glyph (the preset rocker's arrows, the octave
// cheek's buttons). Both draw themselves and never take the keyboard focus.
namespace vesk::ui::frame
{
// juce::Button is itself a SettableTooltipClient.
class HeaderKey : public juce::Button
{
public:
    // style 0 draws the text, 1 draws three dots.
    HeaderKey (const juce::String& keyText, int keyStyle);

    // Stores a changed scale (repainting) and sets the bounds.
    void place (juce::Rectangle<int> bounds, float scale);

    float getScale() const noexcept { return scale; }
    int getStyle() const noexcept { return style; }

    // Lit while the library shows (set by the editor).
    bool lit = false;

    // The dots' colour for a state: accent when down or lit, bright when over.
    static juce::Colour colourFor (bool over, bool down, bool lit);

    // The dots' centre line for a key of this scale (`style` 1).
    static int dotCentreY (float scale);

    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    const int style;
    float scale = 1.0f;
};

class ChromeGlyph : public juce::Button
{
public:
    ChromeGlyph (const juce::String& name, const juce::String& glyph, float glyphSize);

    // Stores the scale, sets the bounds and the centre (given in the
    // parent's coordinates, kept relative to the bounds) and repaints.
    void place (juce::Rectangle<int> bounds, juce::Point<float> centreInParent, float scale);

    juce::Point<float> getCentre() const noexcept { return centre; }
    float getScale() const noexcept { return scale; }
    const juce::String& getGlyph() const noexcept { return glyph; }

    // Drawn in the slate colours (set by the owner).
    bool dimmed = false;

    static juce::Colour colourFor (bool over, bool down, bool dimmed);

    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    const juce::String glyph;
    const float glyphSize;
    float scale = 1.0f;
    juce::Point<float> centre;
};
} // namespace vesk::ui::frame
