/*
 * Checks the built plug-in from outside, as a host sees it: it is loaded from its bundle, driven
 * through its parameters and audio blocks, and opened in an editor window. The first test feeds a
 * steady tone and measures the pitch of what comes back, the second sizes and closes the editor.
 * Both go through load(), which reports a failure but cannot stop the test, so each asserts the
 * pointer again.
 */
#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/products/marrish/MarrishSignals.h"

#include <gtest/gtest.h>

#include <cstdlib>

using talvane::test::PluginHost;

namespace
{
juce::File bundle()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    // A gtest ASSERT needs a function returning void, so this one records a failure and still
    // returns the null pointer.
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace

TEST (MarrishVst3Host, An80HzToneGivesA40HzSub)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    // With the input removed, the zero crossings counted below belong to the sub and not to the 80
    // Hz tone.
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Sub Solo", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Blend", 1.0f));

    const int total = 48000 * 2;
    juce::AudioBuffer<float> output (2, total);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += 512)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, marrish::test::sineAt (80.0, 48000.0, start + i, 0.5f));
        plugin->processBlock (buffer, midi);
        output.copyFrom (0, start, buffer, 0, 0, 512);
    }

    const float* out = output.getReadPointer (0);
    // Only the second half is measured, so tracking and ramps have one second to settle; 48000
    // samples hold 40 periods of 40 Hz.
    EXPECT_NEAR (marrish::test::crossingFrequency (out, total / 2, total, 48000.0), 40.0, 0.1);
    EXPECT_GT (output.getMagnitude (0, total / 2, total / 2), 0.1f);
    plugin->releaseResources();
}

TEST (MarrishVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    using namespace talvane::test;
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    // The aspect 1160 / 640 holds within the limits: the minimum height 552
    // gives 1000.5 wide, which the framework's constrainer rounds to 1001.
    checkEditorSizes (
        *plugin, { 1160, 640 },
        { { "default", 0, 0, 1160, 640 }, { "minimum", 600, 300, 1001, 552 }, { "maximum", 2400, 1600, 1740, 960 } },
        snapshotFolder ("MARRISH_SNAPSHOT_DIR"), "marrish-host-");
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
