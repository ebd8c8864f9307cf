#pragma once

#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A processor and its editor on the desktop (run under a display), with
// helpers that set parameters in real units, step frames directly and find
// the window's controls in its component tree.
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

    // The fourteen knobs by their index in the window's order; each is named
    // after its parameter.
    cavorn::ui::ExactKnob& knob (int index)
    {
        static const char* const ids[cavorn::ui::numEditorKnobs] = {
            "predelay", "size",    "decay",  "bloom",  "duckAmount", "duckAttack", "duckRelease",
            "lowCut",   "highCut", "loTone", "hiTone", "width",      "mix",        "outTrim"
        };
        const juce::String id (ids[index]);
        auto* k = talvane::test::findComponent<cavorn::ui::ExactKnob> (
            *editor, [&id] (const cavorn::ui::ExactKnob& candidate) { return candidate.getName() == id; });
        EXPECT_NE (k, nullptr) << id;
        return *k;
    }

    template <typename T> T& find()
    {
        auto* found = talvane::test::findComponent<T> (*editor);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    cavorn::ui::SpaceCard& spaceCard() { return find<cavorn::ui::SpaceCard>(); }
    cavorn::ui::LightField& lightField() { return find<cavorn::ui::LightField>(); }
    vantor4::ui::PresetBar::PresetBox& presetBox() { return find<vantor4::ui::PresetBar::PresetBox>(); }
    vantor4::ui::ShortcutSheet* sheet() { return talvane::test::findComponent<vantor4::ui::ShortcutSheet> (*editor); }

    juce::Button& button (const char* text)
    {
        auto* b = talvane::test::findButton (*editor, text);
        EXPECT_NE (b, nullptr) << text;
        return *b;
    }

    // The layout the editor applied: its controls sit where the layout function puts them.
    cavorn::ui::EditorLayout appliedLayout()
    {
        const auto l = cavorn::ui::computeEditorLayout (editor->getWidth(), editor->getHeight());
        EXPECT_EQ (presetBox().getBounds(), l.presetBox);
        EXPECT_EQ (knob (cavorn::ui::mixKnob).getBounds(), l.mix);
        EXPECT_EQ (button ("LOCK").getBounds(), l.lock);
        return l;
    }
};
