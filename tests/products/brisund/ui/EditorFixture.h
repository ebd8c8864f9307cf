/*
 * Gives the editor tests short ways to reach one widget inside a live editor: by button text, by
 * band and knob index, by visible caption, or by type. The finders start from the shared fixture's
 * `editor`, so they work only while that editor exists.
 */
#pragma once

#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"
#include "tests/support/DesktopEditorFixture.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A multiband processor and its window on the desktop (run under a display),
// with the product's own finders and steps on top of the shared fixture.
struct EditorFixture : talvane::test::DesktopEditorFixture<MultibandCompressAudioProcessor, MultibandCompressAudioProcessorEditor>
{
    mbcui::SpectrumCrossoverDisplay& display() { return editor->getDisplay(); }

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
        // isVisible() is the knob's own flag: a hidden knob with the same caption is passed over,
        // while one inside a hidden parent still matches.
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
