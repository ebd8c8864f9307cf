#pragma once

#include "shared/ui/GlassLookAndFeel.h"

// The compressor's look: the kit's glass look with skin-art knobs on a lit
// dial, word buttons with an indicator (or three dots), underlined combo boxes
// and value labels that light while their knob is held. Every size is scaled
// by uiScale, which the editor sets on each layout. Components steer it with
// the properties "gendleUtility", "gdlSize", "gdlBipolar", "v4TightValue"
// (sliders) and "gendskin" (buttons).
namespace compui
{
class CompLookAndFeel : public vantor4::glass::GlassLookAndFeel
{
public:
    CompLookAndFeel() = default;
    ~CompLookAndFeel() override = default;

    void setUiScale (float scale) noexcept { uiScale = scale <= 0.05f ? 0.05f : scale; }
    float getUiScale() const noexcept { return uiScale; }

    float valueFontHeight (const juce::Slider& slider) const;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    // The light level of a knob: 1 while held, 0.55 under the mouse, else 0.
    static float knobLight (const juce::Slider& slider);

private:
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompLookAndFeel)
};

void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position, float startAngle, float endAngle,
               const juce::String& sizeClass, juce::Colour accent, bool enabled, float light, bool focused, float scale,
               bool bipolar);

enum class IndicatorStyle
{
    underline,
    bar
};

// A word with an optional indicator; returns the rectangle the text occupies.
juce::Rectangle<float> drawWordButton (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                       const juce::Font& font, int justification, juce::Colour colour, float toggle,
                                       float highlight, bool enabled, float scale, IndicatorStyle style, bool indicator,
                                       bool indicatorAlways);

float relativeLuminance (juce::Colour colour);
float glowGain (juce::Colour colour);
juce::Colour liftToLuminance (juce::Colour colour, float target);
juce::Font spacedFont (float height);
juce::Font wideSpacedFont (float height);

// The byte of an alpha 0..1: round(clamp(a) * 255), ties to even.
juce::uint8 alphaByte (float alpha);

// The warm white the look draws its quiet parts in, at an alpha.
juce::Colour warmWhite (float alpha);
} // namespace compui
