#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bus page's module switches and the glow behind PUSH.
namespace fennock::widgets
{
// A module's power lamp: a toggle button the owner attaches to a "_on" switch.
class ModulePower : public juce::Button
{
public:
    ModulePower();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// The FLOOD pill: a toggle button the owner attaches to "flood".
class FloodSwitch : public juce::Button
{
public:
    FloodSwitch();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// The glow behind the PUSH knob: amber for PUSH, near blue for FLOOD. It
// records what it painted so the owner repaints only when that moved.
class PushGlow : public juce::Component
{
public:
    PushGlow();
    void paint (juce::Graphics&) override;

    float amount = 0.0f, floodBlend = 0.0f;
    float paintedAmount = -1.0f, paintedBlend = -1.0f;
};

// The FLOOD tint: the bus amber turned toward blue, a little darker.
juce::Colour floodColour();
} // namespace fennock::widgets
