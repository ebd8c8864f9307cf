#pragma once

#include "shared/ui/GlassLookAndFeel.h"

namespace corla::ui
{
// The kit's glass look dressed in the equaliser's palette. Controls choose a style through component
// properties: "trennicPlate" (flat plate buttons), "talvaneInactiveToggle" (an on toggle drawn unlit),
// "trennicCompact" (compact knob) and "trennicRangeRing" (a compact knob drawn as a ring).
class CorlaLookAndFeel : public vantor4::glass::GlassLookAndFeel
{
public:
    CorlaLookAndFeel();
    ~CorlaLookAndFeel() override;

    float scale = 1.0f; // the window's UI scale; multiplies fonts, radii and strokes where stated

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void paintButtonBody (juce::Graphics&, juce::Button&, const juce::Rectangle<float>& bounds, bool on,
                          bool highlighted, bool down);

private:
    // The corner's strokes as last drawn into JUCE's own software renderer,
    // each onto nothing (invalid where two share a pixel): blended, they put
    // the pixels their fills put.
    struct ResizerPicture
    {
        juce::Image image;
        int width = 0, height = 0;
        juce::Colour colour;
    } resizerPicture;
};

// A component property a control sets to choose a style; missing reads as false.
bool hasStyle (const juce::Component&, const char* property);
} // namespace corla::ui
