#pragma once

#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A delay processor and its window on the desktop (run under a display),
// with helpers that set parameters in real units, step frames directly, send
// mouse events and wait for the parameter tree to reach the undo history.
struct TarrowEditorFixture : ::testing::Test
{
    std::unique_ptr<SkerrowDelayAudioProcessor> processor;
    std::unique_ptr<SkerrowDelayAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<SkerrowDelayAudioProcessor>();
        editor = std::make_unique<SkerrowDelayAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameters.getParameter (id); }

    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float get (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }

    void frame (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->tickFrame (1000.0f / 60.0f);
    }

    void settle() { frame (40); }

    skerrowui::EchoStageDisplay& stage() { return editor->getStage(); }

    static juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods,
                                   juce::int64 timeMs = 0, int clicks = 1)
    {
        const juce::Time t (timeMs);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, t, p, t, clicks, false);
    }

    static juce::MouseWheelDetails notch (float deltaY = 0.42f)
    {
        juce::MouseWheelDetails w{};
        w.deltaY = deltaY;
        return w;
    }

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

    // The undo history's newest name once the tree has recorded the last
    // change (the tree takes parameter values on its own timer).
    juce::String undoNameWhenRecorded (const juce::String& expected)
    {
        for (int waited = 0; waited < 3000 && processor->undoManager.getUndoDescription() != expected; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return processor->undoManager.getUndoDescription();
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
