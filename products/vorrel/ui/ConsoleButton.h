#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorrel::ui
{
// A dark rounded text button of the starting-point bar.
class ConsoleButton : public juce::Button
{
public:
    explicit ConsoleButton (const juce::String& caption);

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleButton)
};
} // namespace vorrel::ui
