/*
 * Loads the built VST3 bundle as a host would and tests it from outside: the latency it reports
 * against the delay an impulse really takes, and the sizes its editor accepts. Settings go in by
 * parameter name, and latency changes arrive through the message loop, which the tests have to run
 * themselves.
 */
#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace talvane::test;

namespace
{
juce::File bundle()
{
    return bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate, int block = 512)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    // A failed expectation does not end the calling test, so callers have to check the returned
    // pointer before using it.
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace

// The oversampler's latency plus the aligning sample, reported to the host;
// the dry path (drive 0) and the host's bypass arrive exactly that late.
TEST (VorrelVst3Host, LatencyByRateAndAlignedPaths)
{
    struct Case
    {
        double rate;
        int latency;
    };
    for (const auto& c : { Case{ 48000.0, 6 }, Case{ 96000.0, 5 } })
    {
        SCOPED_TRACE (c.rate);
        PluginHost host;
        auto plugin = load (host, c.rate);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (c.rate, 256);
        // Pumps messages in 50 ms steps until the expected latency shows, giving up after 5
        // seconds; the check below then reports the mismatch.
        for (int waited = 0; waited < 5000 && plugin->getLatencySamples() != c.latency; waited += 50)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (plugin->getLatencySamples(), c.latency);

        ASSERT_TRUE (setParameter (*plugin, "Drive", 0.0f));
        // The result is dropped on purpose: this run only passes a tenth of a second, 4800 samples
        // at 48 kHz, before the measurement that counts.
        impulseArrival (*plugin, 256, (int)c.rate / 10); // past the ramps
        EXPECT_EQ (impulseArrival (*plugin, 256, 2048), c.latency);

        ASSERT_TRUE (setParameter (*plugin, "Bypass", 1.0f));
        impulseArrival (*plugin, 256, (int)c.rate / 10);
        EXPECT_EQ (impulseArrival (*plugin, 256, 2048), c.latency);
        plugin->releaseResources();
    }
}

TEST (VorrelVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    // The aspect 720 / 440 holds, and the limits: the minimum height 367
    // gives 600.55 wide, which the framework's constrainer rounds to 601.
    checkEditorSizes (
        *plugin, { 720, 440 },
        { { "default", 0, 0, 720, 440 }, { "minimum", 400, 300, 601, 367 }, { "maximum", 2400, 1600, 1152, 704 } },
        snapshotFolder ("VORREL_SNAPSHOT_DIR"), "vorrel-editor-");
    // The plugin is destroyed before the last messages are pumped, so events left over from its
    // window are handled while X errors are tolerated.
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
