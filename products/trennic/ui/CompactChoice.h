#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corla::ui
{
// A small tile with a glyph and the chosen item's text that opens a menu of its items. It follows the shown
// index through getSelected on a 66 ms timer; a pick that arrives after getContext changed is dropped.
class CompactChoice : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    CompactChoice (const juce::String& name, const juce::StringArray& items);
    ~CompactChoice() override;

    std::function<void (int)> onSelect;
    std::function<int()> getSelected;
    std::function<int()> getContext;
    std::function<juce::Colour()> getAccent;
    float scale = 1.0f;

    void showMenu();
    void handleMenuResult (int result, int context); // what the menu's callback runs
    const juce::StringArray& getItems() const noexcept { return items; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Its 66 ms timer stops while the editor rests.
    void setResting (bool resting);
    // Another 66 ms clock calls pollSelection from now on and the tile's own
    // timer stops: each timer of its own wakes the message thread apart.
    void followClock();
    void pollSelection();

private:
    void timerCallback() override { pollSelection(); }
    int shownSelection() const;

    juce::StringArray items;
    int shownIndex = -1;
    bool followsClock = false;
};
} // namespace corla::ui
