#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::ui
{
// The layout of a tooltip text: a title before " — " of 1 to 47 characters is
// bold in the bright text colour, the rest regular in the soft colour.
juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth);

// Tooltips in the kit's dark glass style.
class GlassTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};
} // namespace vantor4::ui
