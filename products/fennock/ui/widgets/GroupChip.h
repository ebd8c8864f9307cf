#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace fennock::widgets
{
// The GROUP chip: opens a menu of the eight groups and the owner's items. The
// owner makes a fresh result handler each time the menu opens; a chip that is
// gone by the time the menu closes sends the choice nowhere.
class GroupChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    GroupChip();

    void showMenu();
    // The menu as the chip builds it, for the owner's tests.
    juce::PopupMenu buildMenu() const;

    int group = 1;
    std::function<std::function<void (int)>()> makeResultHandler;
    std::function<void (juce::PopupMenu&)> addMenuItems;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void visibilityChanged() override;

private:
    bool acting() const;
    bool pressed = false;
};
} // namespace fennock::widgets
