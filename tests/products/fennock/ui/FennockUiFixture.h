#pragma once

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "tests/shared/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fennock::test
{
// Instances meeting in a registry of the test's own, so slots and counts
// start from nothing. The instances go before the registry.
struct Desk
{
    std::unique_ptr<group::Registry> registry = std::make_unique<group::Registry>();
    std::vector<std::unique_ptr<FennockSummingAudioProcessor>> instances;

    FennockSummingAudioProcessor& add (int mode, int oneBasedGroup = 1)
    {
        instances.push_back (std::make_unique<FennockSummingAudioProcessor> (*registry));
        auto& p = *instances.back();
        p.setGroup (oneBasedGroup);
        p.setMode (mode);
        return p;
    }

    void remove (FennockSummingAudioProcessor& p)
    {
        for (auto it = instances.begin(); it != instances.end(); ++it)
            if (it->get() == &p)
            {
                instances.erase (it);
                return;
            }
    }
};

inline float valueOf (FennockSummingAudioProcessor& p, const char* id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setValue (FennockSummingAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Puts a component on the desktop so that it counts as showing; takes it off again.
struct OnScreen
{
    OnScreen (juce::Component& c, int w, int h) : component (c)
    {
        component.setSize (w, h);
        component.setVisible (true);
        component.addToDesktop (0);
    }
    ~OnScreen() { component.removeFromDesktop(); }
    juce::Component& component;
};

inline juce::MouseEvent press (juce::Component& c, juce::Point<float> p, int mods = 0, juce::int64 timeMs = 0)
{
    return vantor4::test::makeMouseEvent (c, p, juce::ModifierKeys (mods | juce::ModifierKeys::leftButtonModifier),
                                          timeMs);
}
} // namespace fennock::test
