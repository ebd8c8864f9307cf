#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace daskel::hw
{
// A latching push button (BYPASS, MATCH A/B): a click toggles it; it shows
// the up, down or lit picture with its caption.
class LatchButton : public juce::ToggleButton
{
public:
    using juce::ToggleButton::ToggleButton;
    ~LatchButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatchButton)
};

// The caption a plate shows and the font height it takes.
struct PlateText
{
    juce::String text;
    float fontHeight = 0.0f;
    float width = 0.0f;
};

// The width of a plate caption in the kit font at a height, extra kerning 0.1.
float plateTextWidth (const juce::String& text, float fontHeight);

// The largest caption that fits a plate of this size: the text, then
// without a leading "Learn ", then that with each " The " as a blank, each
// from 0.38 of the height down in quarter steps to 8.5; the last candidate
// at 8.5 when none fits.
PlateText fitPlateText (const juce::String& text, float width, float height);

// The PRESETS plate: its caption is the preset name, fitted to the plate.
class PlateButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
    ~PlateButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The caption as last fitted.
    const PlateText& fittedText() const noexcept { return fitted; }

private:
    juce::String cachedText;
    float cachedWidth = 0.0f;
    PlateText fitted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlateButton)
};

// The reference lamp: a dark disc with the jewel picture over it, lit or off.
class ReferenceJewel : public juce::Component, public juce::SettableTooltipClient
{
public:
    ReferenceJewel() = default;
    ~ReferenceJewel() override;

    bool lit = false;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceJewel)
};
} // namespace daskel::hw
