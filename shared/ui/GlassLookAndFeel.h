#pragma once

#include "shared/ui/KnobBodyKeep.h"
#include "shared/ui/KnobFaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vantor4::glass
{
// The kit's look-and-feel and the base of every product's own.
class GlassLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int knobCacheSize = 24;

    struct KnobCacheEntry
    {
        int size = 0; // 0 = empty
        juce::uint32 accentKey = 0;
        juce::Image image;
        float scale = 0.0f;
        juce::int64 lastUse = 0;
    };

    GlassLookAndFeel();
    ~GlassLookAndFeel() override;

    void setAccent (juce::Colour accent, juce::Colour accentLight);

    // The pre-rendered knob body for a diameter and display scale. The
    // reference stays valid until that cache entry is refilled.
    juce::Image& knobImage (int size, float scale);

    // A knob body image drawn over `area`, copied from a kept picture where
    // it would otherwise be resampled.
    void drawKnobBodyImage (juce::Graphics& g, const juce::Image& body, juce::Rectangle<float> area)
    {
        bodyKeep.draw (g, body, area);
    }
    const KnobBodyKeep& knobBodyKeep() const noexcept { return bodyKeep; }

    // The rotary knobs' still parts (body, ticks, track) kept as pictures.
    KnobFaces& knobFaces() noexcept { return faceKeep; }

    static float valueFontHeight (const juce::Slider& slider);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

protected:
    juce::int64 knobUseCounter = 0;
    std::array<KnobCacheEntry, knobCacheSize> knobCache;
    KnobBodyKeep bodyKeep;
    KnobFaces faceKeep;

public:
    juce::Colour accent{ 0xffff4a2b };
    juce::Colour accentLight{ 0xffff7861 };

private:
    void drawKnobBody (juce::Graphics&, float cx, float cy, int size);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassLookAndFeel)
};
} // namespace vantor4::glass
