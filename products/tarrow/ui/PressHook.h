#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skerrowui
{
// Runs a function when the user presses a component, before the component
// acts on the press. Buttons bound to parameters also "click" when the host
// changes the parameter, so their click callback cannot tell a user's edit.
class PressHook : public juce::MouseListener
{
public:
    explicit PressHook (std::function<void()> onPress) : run (std::move (onPress)) {}

    void attachTo (juce::Component& c) { c.addMouseListener (this, false); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown() && run)
            run();
    }

private:
    std::function<void()> run;
};
} // namespace skerrowui
