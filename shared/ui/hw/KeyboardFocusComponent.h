#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace talvane::hw
{
// True while the space bar is physically held.
inline bool isSpaceKeyDown()
{
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
}

// Gives a hardware control the focus ring rule: the ring shows only after
// keyboard use (Tab focus or a key press) and hides again on any mouse press,
// double-click, wheel or focus loss. On a button, Return clicks it; Space and
// the other keys are left to the parent.
template <typename Base> class KeyboardFocusComponent : public Base
{
public:
    using Base::Base;

    // The ring may be drawn: keyboard use since the last mouse action.
    bool keyboardFocusVisible = false;

    bool showsFocusRing() const { return keyboardFocusVisible && this->hasKeyboardFocus (false); }

    void setKeyboardFocusVisible (bool visible)
    {
        if (keyboardFocusVisible == visible)
            return;
        keyboardFocusVisible = visible;
        this->repaint();
    }

    bool keyStateChanged (bool isKeyDown) override
    {
        if (isKeyDown && isSpaceKeyDown())
            setKeyboardFocusVisible (true);
        return false;
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        setKeyboardFocusVisible (true);
        if constexpr (std::is_base_of_v<juce::Button, Base>)
        {
            if (!this->isEnabled())
                return false;
            if (key.getKeyCode() == juce::KeyPress::returnKey)
            {
                this->triggerClick();
                return true;
            }
            return false;
        }
        else if constexpr (std::is_base_of_v<juce::Slider, Base>)
        {
            return Base::keyPressed (key);
        }
        else
        {
            return false;
        }
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        setKeyboardFocusVisible (false);
        juce::Component::mouseWheelMove (e, wheel);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        setKeyboardFocusVisible (false);
        if constexpr (std::is_base_of_v<juce::Button, Base>)
            Base::mouseDown (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        setKeyboardFocusVisible (false);
        juce::ignoreUnused (e);
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        setKeyboardFocusVisible (cause == juce::Component::focusChangedByTabKey);
        if constexpr (std::is_base_of_v<juce::Button, Base>)
            Base::focusGained (cause);
    }

    void focusLost (juce::Component::FocusChangeType cause) override
    {
        setKeyboardFocusVisible (false);
        if constexpr (std::is_base_of_v<juce::Button, Base>)
            Base::focusLost (cause);
    }
};
} // namespace talvane::hw
