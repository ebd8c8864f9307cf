#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The latency the host sees once the plug-in's report has come through the
// message loop (at most a few seconds on a busy machine).
int latencyAfterMessages (juce::AudioPluginInstance& plugin, int expected)
{
    for (int waited = 0; waited < 3000 && plugin.getLatencySamples() != expected; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return plugin.getLatencySamples();
}
} // namespace

TEST (SibbetVst3Host, LatencyFollowsLatencyMode)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (latencyAfterMessages (*plugin, 191), 191);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Latency Mode", 1.0f));
    EXPECT_EQ (latencyAfterMessages (*plugin, 0), 0);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Latency Mode", 0.0f));
    EXPECT_EQ (latencyAfterMessages (*plugin, 191), 191);
    plugin->releaseResources();
}

// The absolute threshold is shown 38 below what it stores, both ways.
TEST (SibbetVst3Host, AbsoluteThresholdTextThroughTheHost)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    auto* threshold = plugin->getParameters()[11];
    EXPECT_EQ (threshold->getName (128), "Absolute Threshold");
    EXPECT_EQ (threshold->getCurrentValueAsText(), "-68.0");
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Absolute Threshold", 0.25f));
    EXPECT_EQ (threshold->getCurrentValueAsText(), "-83.0");
}
