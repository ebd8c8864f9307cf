#pragma once

#include "products/vesk/ui/library/LibraryView.h"

// The library's two small word controls: a row of words of which one is
// selected, and a single word that acts when clicked.
namespace vesk::ui::library
{
class LibraryView::WordRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit WordRow (juce::StringArray words);

    std::function<void (int)> onChange;

    // The word's cell at scale s: words spread over the whole width, each
    // cell reaching up to 6 x s into the gaps beside it.
    juce::Rectangle<float> cellBounds (int index, float s) const;
    // The first cell whose horizontal span holds x, or -1.
    int wordAt (float x) const;

    void setSelected (int index);
    int getSelected() const noexcept { return selected; }
    int getHovered() const noexcept { return hovered; }
    const juce::StringArray& getWords() const noexcept { return words; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::StringArray words;
    int selected = 0, hovered = -1;
};

class LibraryView::ActionWord : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ActionWord (juce::String label);

    std::function<void()> onClick;

    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return label; }
    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }
    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String label;
    bool hovered = false, lit = false;
};
} // namespace vesk::ui::library
