#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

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
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace

// The host hears of a lookahead change while its message loop runs, and a
// host bypass keeps the output aligned with that latency.
TEST (BrisundVst3Host, LatencyFollowsTheLookahead)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Lookahead", 1.0f)); // 10 ms
    ASSERT_TRUE (talvane::test::processAllFinite (*plugin, 2, 512, 512, [] (int, int) { return 0.0f; }));
    // A loaded machine may take a while to run the message loop's timers.
    for (int waited = 0; waited < 5000 && plugin->getLatencySamples() != 480; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (plugin->getLatencySamples(), 480);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Bypass", 1.0f));
    EXPECT_EQ (talvane::test::impulseArrival (*plugin, 256, 2048), 480);
    plugin->releaseResources();
}
