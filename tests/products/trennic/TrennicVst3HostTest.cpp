/*
 * Loads the built VST3 bundle the way a host would and checks what comes through that boundary:
 * the buses on offer and the reported latency. The latency test sets a quality, runs silent
 * blocks, then pumps the message loop until the new figure arrives. Its last part relies on the
 * latency the final step leaves behind.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

// What a VST3 host sees of Trennic beyond the shared host table: the
// sidechain bus, and the latency following the quality choice (a Linux VST3
// reports it through the message loop).

using talvane::test::PluginHost;

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host)
{
    juce::String error;
    auto plugin =
        host.load (talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// Polls in 20 ms slices for up to 5000 ms and returns early on a match. It gives up silently, so
// the caller must compare the latency itself.
void waitForLatency (juce::AudioPluginInstance& plugin, int expected)
{
    for (int waited = 0; waited < 5000 && plugin.getLatencySamples() != expected; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST (TrennicVst3Host, SidechainBusIsOfferedInactive)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getBusCount (true), 2);
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
}

TEST (TrennicVst3Host, LatencyFollowsTheQualityAndBypassStaysAligned)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    struct Step
    {
        float quality;
        int latency;
    };
    // Quality 1 comes twice, so the climb from 0 straight to 4 is covered and the loop ends at
    // latency 4.
    for (const auto& step : { Step{ 0.5f, 3 }, Step{ 1.0f, 4 }, Step{ 0.0f, 0 }, Step{ 1.0f, 4 } })
    {
        ASSERT_TRUE (talvane::test::setParameter (*plugin, "Quality", step.quality));
        ASSERT_TRUE (talvane::test::processAllFinite (*plugin, 2, 256, 1024, [] (int, int) { return 0.0f; }));
        waitForLatency (*plugin, step.latency);
        EXPECT_EQ (plugin->getLatencySamples(), step.latency) << "quality " << step.quality;
    }

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Bypass", 1.0f));
    ASSERT_TRUE (talvane::test::processAllFinite (*plugin, 2, 256, 2048, [] (int, int) { return 0.0f; }));
    // The bypassed impulse must arrive at sample 4, the latency still reported, so a host's delay
    // compensation stays right under bypass.
    EXPECT_EQ (talvane::test::impulseArrival (*plugin, 256, 4096), 4);
    plugin->releaseResources();
}
