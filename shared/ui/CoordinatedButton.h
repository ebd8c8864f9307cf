#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vantor4::ui
{
// A text button that lets the editor settle the other controls before every
// click, whether by mouse, keyboard or shortcut: JUCE calls clicked() before
// the click callback and the listeners.
class CoordinatedButton : public juce::TextButton
{
public:
    explicit CoordinatedButton (const juce::String& text);
    ~CoordinatedButton() override;

    std::function<void()> beforeInteraction;

protected:
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoordinatedButton)
};
} // namespace vantor4::ui
