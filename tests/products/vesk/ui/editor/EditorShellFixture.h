#pragma once

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/AnnealPanel.h"
#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"
#include "products/vesk/ui/library/LibraryView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vesk_editor_test
{
// A control in the middle of something: counts its abandons and may act on
// the editor from inside one (a nested claim, a host resize).
struct BusyGroup : juce::Component, vesk::ui::InteractionGroup
{
    int abandons = 0;
    std::function<void()> whileAbandoning;
    void abandon() override
    {
        ++abandons;
        if (auto f = std::exchange (whileAbandoning, nullptr))
            f();
    }
};

// The editor on a real processor, in a desktop window (run under a display).
struct EditorFixture : ::testing::Test
{
    std::unique_ptr<VeskAudioProcessor> processor = std::make_unique<VeskAudioProcessor>();
    std::unique_ptr<VeskAudioProcessorEditor> editor;

    void SetUp() override
    {
        editor = std::make_unique<VeskAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    bool pageShown (int page) { return editor->getPage (page) != nullptr && editor->getPage (page)->isVisible(); }

    bool press (const juce::KeyPress& key) { return editor->keyPressed (key); }
};
} // namespace vesk_editor_test
