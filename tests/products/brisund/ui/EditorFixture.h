#pragma once

#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A multiband processor and its window on the desktop (run under a display),
// with helpers that set parameters in real units, step frames directly, send
// mouse events and wait for the parameter tree to reach the undo history.
struct EditorFixture : ::testing::Test
{
    std::unique_ptr<MultibandCompressAudioProcessor> processor;
    std::unique_ptr<MultibandCompressAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<MultibandCompressAudioProcessor>();
        editor = std::make_unique<MultibandCompressAudioProcessorEditor> (*processor);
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

    mbcui::SpectrumCrossoverDisplay& display() { return editor->getDisplay(); }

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

    // The undo history's newest name once the tree has recorded the last
    // change (the tree takes parameter values on its own timer).
    juce::String undoNameWhenRecorded (const juce::String& expected)
    {
        for (int waited = 0; waited < 3000 && processor->undoManager.getUndoDescription() != expected; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return processor->undoManager.getUndoDescription();
    }

    juce::Button& button (const juce::String& text)
    {
        auto* b = talvane::test::findButton (*editor, text);
        EXPECT_NE (b, nullptr) << text;
        return *b;
    }

    mbcui::PrecisionKnob& bandKnob (int band, mbcui::BandControls::KnobIndex index)
    {
        return editor->bandControls (band).knob (index);
    }

    mbcui::PrecisionKnob& knobCaptioned (const juce::String& caption)
    {
        auto* k = talvane::test::findComponent<mbcui::PrecisionKnob> (
            *editor, [&caption] (const mbcui::PrecisionKnob& candidate)
            { return candidate.label.getText() == caption && candidate.isVisible(); });
        EXPECT_NE (k, nullptr) << caption;
        return *k;
    }

    vantor4::ui::PresetBar::PresetBox& presetBox()
    {
        auto* box = talvane::test::findComponent<vantor4::ui::PresetBar::PresetBox> (*editor);
        EXPECT_NE (box, nullptr);
        return *box;
    }
};
