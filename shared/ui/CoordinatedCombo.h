#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vantor4::ui
{
// A combo box (juce::ComboBox or the kit's preset box) whose wheel, keys and
// popup first ask the editor's hook; a press opens the popup through
// showPopup, so clicks are covered too.
template <typename Base> class CoordinatedComboT : public Base
{
public:
    CoordinatedComboT() = default;
    ~CoordinatedComboT() override = default;

    std::function<bool()> beforeInteraction;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (allowed())
            Base::mouseWheelMove (e, wheel);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (!allowed())
            return false;
        return Base::keyPressed (key);
    }

    void showPopup() override
    {
        if (allowed())
            Base::showPopup();
    }

private:
    // True when the hook allowed the input and the box survived it.
    bool allowed()
    {
        juce::Component::SafePointer<juce::Component> self (this);
        const auto hook = beforeInteraction;
        const bool ok = !hook || hook();
        return ok && self != nullptr;
    }

    JUCE_DECLARE_NON_COPYABLE (CoordinatedComboT)
};
} // namespace vantor4::ui
