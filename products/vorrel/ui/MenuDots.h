#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorrel::ui
{
// The options button: three dots, outlined while pressed or focused.
class MenuDots : public juce::Button
{
public:
    MenuDots();

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuDots)
};
} // namespace vorrel::ui
