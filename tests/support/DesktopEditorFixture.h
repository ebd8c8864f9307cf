#pragma once

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace talvane::test
{
// A processor and its editor's window on the desktop (run under a display),
// with helpers that set parameters in real units, step frames directly, make
// mouse events and wait for the parameter tree to reach the undo history. The
// processor keeps its parameter tree in `parameters` and its undo manager in
// `undoManager`; the editor steps a frame with tickFrame.
template <typename Processor, typename Editor>
struct DesktopEditorFixture : ::testing::Test
{
    std::unique_ptr<Processor> processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        processor = std::make_unique<Processor>();
        editor = std::make_unique<Editor> (*processor);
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

    // Frames until the opening reveal and any colour fade are over.
    void settle() { frame (40); }

    // The undo history's newest name once the tree has recorded the last
    // change (the tree takes parameter values on its own timer).
    juce::String undoNameWhenRecorded (const juce::String& expected)
    {
        for (int waited = 0; waited < 3000 && processor->undoManager.getUndoDescription() != expected; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return processor->undoManager.getUndoDescription();
    }

    static juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods,
                                   juce::int64 timeMs = 0, int clicks = 1)
    {
        return mouseEvent (c, p, mods, { timeMs, clicks });
    }

    static juce::MouseWheelDetails notch (float deltaY = 0.42f) { return wheelNotch (deltaY); }
};
} // namespace talvane::test
