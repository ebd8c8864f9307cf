/*
 * Gives each test a fresh processor with an editor built on it, and shortcuts to its parameters
 * and deck controls. SetUp makes the processor before open() builds the editor, and TearDown
 * destroys them in reverse.
 */
#pragma once

#include "products/daskel/ui/DaskelAudioProcessorEditor.h"
#include "products/daskel/ui/PanelPalette.h"
#include "tests/products/daskel/ui/DaskelUiTestSupport.h"

#include <gtest/gtest.h>

namespace daskel::test
{
// A processor and its editor's window on the desktop; frames are driven
// directly.
struct DaskelEditorFixture : ::testing::Test
{
    std::unique_ptr<DaskelAudioProcessor> processor;
    std::unique_ptr<DaskelAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<DaskelAudioProcessor>();
        open();
    }

    void open()
    {
        // The old editor goes before its successor is built; the processor stays, so state such as
        // designView carries over to the new window.
        editor.reset();
        editor = std::make_unique<DaskelAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        // This global outlives the editor, and a test that reduced effects leaves it at 0.
        daskel::hw::glowLevel = 1.0f;
    }

    // Takes the parameter's real value, which setReal converts to 0..1.
    void set (const juce::String& id, float value) { setReal (*processor, id, value); }
    float get (const juce::String& id) { return realValue (*processor, id); }

    daskel::hw::FilmStripKnob& knob (int slot) { return *editor->deckKnobs[(size_t)slot]; }
    daskel::hw::ValueWell* well (int slot) { return editor->deckWells[(size_t)slot].get(); }

    juce::String knobTip (int slot) { return knob (slot).getTooltip(); }

    void design (int stage)
    {
        editor->setDesignView (true);
        editor->showStage (stage);
    }

    void refresh() { editor->refreshDeckAvailability(); }
};

inline juce::String utf8 (const char* text)
{
    // Tooltips contain a dash outside ASCII, which a plain char pointer constructor would misread.
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace daskel::test
