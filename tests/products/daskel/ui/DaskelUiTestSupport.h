#pragma once

#include "products/daskel/DaskelAudioProcessor.h"
#include "tests/support/MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <string>

namespace daskel::test
{
// What a host sees of one parameter: "b" for a gesture begin, "e" for its
// end, "v" for each value change.
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    std::string events;
    int count (char kind) const { return (int)std::count (events.begin(), events.end(), kind); }

private:
    void parameterValueChanged (int, float) override { events += 'v'; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? 'b' : 'e'; }

    juce::AudioProcessorParameter& parameter;
};

// A component on the desktop holding the control under test, so that it is
// showing as in a window.
struct DesktopHolder
{
    juce::Component window;

    DesktopHolder (juce::Component& child, juce::Rectangle<int> bounds)
    {
        window.setSize (bounds.getRight() + 20, bounds.getBottom() + 20);
        window.addAndMakeVisible (child);
        child.setBounds (bounds);
        window.setVisible (true);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    ~DesktopHolder() { window.removeAllChildren(); }
};

inline juce::MouseEvent press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                               juce::int64 timeMs = 0)
{
    return talvane::test::mouseEvent (c, at, mods, { timeMs, 1 });
}

inline const juce::ModifierKeys left{ juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys right{ juce::ModifierKeys::rightButtonModifier };

// A parameter's real value.
inline float realValue (DaskelAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

inline void setReal (DaskelAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace daskel::test
