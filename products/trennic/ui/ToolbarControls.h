#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corla::ui
{
// A two-segment switch (A·B, PRE·POST): a release over the other half selects it.
class SegmentedSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    SegmentedSwitch (const juce::String& left, const juce::String& right);

    std::function<void (int)> onChange;
    float scale = 1.0f;

    int getSelected() const noexcept { return selected; }
    void setSelected (int index, bool notify);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String labels[2];
    int selected = 0;
};

// The BYPASS chip: an LED and the text, lit in the accent while bypassed.
class BypassChip : public juce::Button
{
public:
    BypassChip();
    float scale = 1.0f;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// A label of the bar drawn as LookAndFeel_V2::drawLabel draws it, which paints
// only its text while the fill and outline are transparent: a paint whose clip
// misses the box the text's glyphs reach (the meter's rows under OUT and the
// trim readout) leaves them out rather than laying the text out again.
class BarLabel : public juce::Label
{
public:
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<int> glyphBox();

    // What the box was worked out for.
    juce::String boxText;
    juce::Font boxFont;
    juce::Rectangle<int> boxArea, box;
    juce::Justification boxJustification{ 0 };
    float boxScale = -1.0f;
};

// The settings chip: three dots that open the options menu.
class MenuChip : public juce::Button
{
public:
    MenuChip();
    float scale = 1.0f;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace corla::ui
