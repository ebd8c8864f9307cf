#pragma once

#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include <gtest/gtest.h>

// A processor and its editor on the desktop (run under a display), with
// helpers that set parameters in real units and step frames directly.
struct EditorFixture : ::testing::Test
{
    std::unique_ptr<CavornReverbAudioProcessor> processor;
    std::unique_ptr<CavornReverbAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<CavornReverbAudioProcessor>();
        editor = std::make_unique<CavornReverbAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->apvts.getParameter (id); }

    void set (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float get (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    void frame (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->onFrame();
    }

    cavorn::ui::ExactKnob& knob (int index) { return *editor->getKnob (index); }
};
