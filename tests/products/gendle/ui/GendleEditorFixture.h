/*
 * Gives each test its own processor and an editor built on it, driven by hand: set puts a value
 * into the processor, frame steps the editor by a chosen number of milliseconds, and get reads the
 * processor back. Without a DISPLAY variable the test is skipped before either object is made.
 */
#pragma once

#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"
#include "tests/shared/ui/UiTestSupport.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A processor and its editor on the desktop (run under a display); frames are stepped directly.
struct Editor : ::testing::Test
{
    std::unique_ptr<CompressorAudioProcessor> processor;
    std::unique_ptr<CompressorAudioProcessorEditor> editor;
    vantor4::test::FakeClock clock;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";
        processor = std::make_unique<CompressorAudioProcessor>();
        editor = std::make_unique<CompressorAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        frame();
    }

    void TearDown() override
    {
        // The editor holds on to the processor it was built with, so it goes first. After a skip
        // both pointers are null and the resets do nothing.
        editor.reset();
        processor.reset();
    }

    void set (const char* id, float value) { talvane::test::setValue (*processor, id, value); }
    float get (const char* id) { return talvane::test::getValue (*processor, id); }

    void frame (int n = 1, float ms = 16.0f)
    {
        for (int i = 0; i < n; ++i)
            editor->frameTick (ms);
    }
};
} // namespace
