#pragma once

#include "shared/ui/GlassLookAndFeel.h"

#include <optional>

// The synthesizer's look for the standard JUCE widgets inside its window:
// buttons, scrollbars, labels, combo boxes and plain rotary sliders. The
// face's own controls paint themselves with the palette and the artwork.
namespace vesk::ui
{
// The look state of a button, 0..4: 0 rest, 1 hover, 2 pressed, 3 on, 4 on
// and pressed. The component property "v4ForceState" (0 normal, 1 hover,
// 2 down) overrides the mouse for buttons that are not toggled on.
int lookState (const juce::Button& button, bool over, bool down);

// An all-capital text of 3 or more characters in title case ("SAVE PRESET"
// gives "Save Preset"); any other text unchanged.
juce::String buttonDisplayText (const juce::String& text);

// The sizes of a plain rotary slider drawn in a width x height box.
struct RotaryGeometry
{
    bool drawn = false; // nothing is drawn below 8 pixels
    float diameter = 0; // min (width, height), at most 220
    bool small = false; // under 48: thicker lines, no inner value line, no pointer specular
    bool ticks = false; // 96 and over: 21 ticks in a band
    float tickBand = 0;
    float trackWidth = 0;
    float outerRadius = 0;
    float gap = 0;
    float trackRadius = 0;
    float innerEdge = 0;
    float bodyRadius = 0;
    float bodyDiameter = 0;
};

RotaryGeometry rotaryGeometry (float width, float height);

// The value arc's opacity in a look state (0 rest, 1 hover, 2 pressed).
float valueArcAlpha (int state, bool small);

// The angles the value arc spans, or none: from the middle on a bipolar
// range (more than 0.02 rad away), from the start otherwise (p over 0.004).
std::optional<juce::Range<float>> valueArcAngles (bool bipolar, float proportion, float startAngle, float endAngle);

class VeskLookAndFeel : public vantor4::glass::GlassLookAndFeel
{
public:
    VeskLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool over,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool over, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskLookAndFeel)
};
} // namespace vesk::ui
