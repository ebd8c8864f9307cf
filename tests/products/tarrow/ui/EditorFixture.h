#pragma once

#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"
#include "tests/support/DesktopEditorFixture.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A delay processor and its window on the desktop (run under a display),
// with the product's own finders and steps on top of the shared fixture.
struct TarrowEditorFixture : talvane::test::DesktopEditorFixture<SkerrowDelayAudioProcessor, SkerrowDelayAudioProcessorEditor>
{
    skerrowui::EchoStageDisplay& stage() { return editor->getStage(); }

    // Press, move by the steps and release, with the modifiers held throughout.
    static void dragBy (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> steps,
                        juce::ModifierKeys mods = {})
    {
        const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        c.mouseDown (mouse (c, from, held));
        auto at = from;
        for (const auto step : steps)
        {
            at += step;
            c.mouseDrag (mouse (c, at, held));
        }
        c.mouseUp (mouse (c, at, mods));
    }

    // Runs the message loop until the parameter tree has taken the value (it
    // copies parameter values on its own timer, into the open undo step).
    void waitForTree (const juce::String& id, float value)
    {
        const auto holds = [&]
        {
            const auto node = processor->parameters.state.getChildWithProperty ("id", id);
            return node.isValid() && std::abs ((float)node.getProperty ("value") - value) < 1e-4f;
        };
        for (int waited = 0; waited < 3000 && !holds(); waited += 20)
            pump (20);
    }

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};
