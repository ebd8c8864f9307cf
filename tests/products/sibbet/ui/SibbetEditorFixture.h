#pragma once

#include "GestureSpy.h"
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"
#include "tests/shared/ui/UiTestSupport.h"

#include <gtest/gtest.h>

// A processor and its editor on the desktop (run under a display), with
// helpers that set parameters in real units, run audio, press keys and step
// frames directly.
struct SibbetEditorFixture : ::testing::Test
{
    std::unique_ptr<SibbetAudioProcessor> processor;
    std::unique_ptr<SibbetAudioProcessorEditor> editor;
    std::unique_ptr<sibbet::test::GestureSpy> spy;

    void SetUp() override
    {
        processor = std::make_unique<SibbetAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        editor = std::make_unique<SibbetAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        spy = std::make_unique<sibbet::test::GestureSpy> (*processor);
    }

    void TearDown() override
    {
        spy.reset();
        editor.reset();
        processor.reset();
    }

    void set (const char* id, float value) { sibbet::test::setValue (*processor, id, value); }
    float get (const char* id) { return sibbet::test::getValue (*processor, id); }

    bool key (const juce::KeyPress& k) { return editor->keyPressed (k); }
    bool key (char c) { return key (juce::KeyPress (c, juce::ModifierKeys(), (juce::juce_wchar)c)); }

    // Esses through the processor: regular bursts over a quiet voice.
    void playEsses (int seconds = 1)
    {
        using sibbet::test::Signals;
        const auto signal = Signals::esses (48000 * seconds, Signals::every (9600, 2400, 4 * seconds));
        sibbet::test::run (*processor, { signal, signal }, 512);
    }

    juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, int mods = juce::ModifierKeys::leftButtonModifier,
                            juce::int64 timeMs = 0)
    {
        return vantor4::test::makeMouseEvent (c, p, juce::ModifierKeys (mods), timeMs);
    }
};
