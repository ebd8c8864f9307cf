#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace fennock::widgets
{
// The CHANNEL / BUS selector. It never changes its own mode: it asks its
// owner through onChange, and the owner applies the mode and calls setMode.
class ModeSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    ModeSwitch();

    void setMode (bool bus);
    bool isBusMode() const noexcept { return isBus; }
    // One animation step of the thumb toward the mode.
    // One frame of the thumb's slide; true while it moves.
    bool animate();

    std::function<void (bool isBus)> onChange;
    float position = 0.0f; // 0 CHANNEL, 1 BUS

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void visibilityChanged() override;

private:
    bool acting() const;
    void request (bool bus);

    bool isBus = false;
    bool pressed = false, pressedRight = false;
};
} // namespace fennock::widgets
