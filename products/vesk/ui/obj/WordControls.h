#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::ui::obj
{
// A row of words bound to no parameter: the page owns the selection and
// hears of each change through onSelect.
class WordRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    WordRow (juce::StringArray words, juce::Rectangle<int> rowRect, const juce::String& tooltip);

    std::function<void (int)> onSelect;
    juce::Rectangle<int> layoutBounds;

    int getSelected() const noexcept { return selected; }
    int getHovered() const noexcept { return hovered; }

    // The word cell in local pixels and the word under a local x.
    virtual juce::Rectangle<float> cell (int i) const = 0;
    virtual int indexAt (float x) const = 0;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

protected:
    void select (int i);
    juce::Rectangle<int> row() const;
    void paintFocus (juce::Graphics& g);

    juce::StringArray words;
    juce::Rectangle<int> rowRect;
    float scale = 1.0f;
    int selected = 0, hovered = -1;
    vantor4::ui::WheelAccumulator wheel;
};

// View tabs: equal cells across the row.
class WordTabs : public WordRow
{
public:
    WordTabs (juce::StringArray words, juce::Rectangle<int> rowRect, const juce::String& tooltip);

    juce::Rectangle<float> cell (int i) const override;
    int indexAt (float x) const override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
};

// The effect rack's words: natural widths spread with equal gaps, each lit
// or dim by whether its effect is on.
class EffectWords : public WordRow
{
public:
    EffectWords (juce::StringArray words, juce::Rectangle<int> rowRect, const juce::String& tooltip);

    std::function<bool (int)> isActive;

    juce::Rectangle<float> cell (int i) const override;
    int indexAt (float x) const override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    bool activeAt (int i) const { return !isActive || isActive (i); }
};
} // namespace vesk::ui::obj
