#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorrel::ui
{
// A round push button drawn from three images. A lamp button (AUTO) lights
// while on; a plain one (POWER) stands up while on and sits down while off.
class VorrelButton : public juce::ToggleButton
{
public:
    explicit VorrelButton (bool lamp);
    ~VorrelButton() override;

    // The image the button shows in a state: "button_up_png", "button_down_png" or "button_lit_png".
    static const char* imageName (bool lamp, bool on, bool pressed);

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const bool lamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorrelButton)
};
} // namespace vorrel::ui
