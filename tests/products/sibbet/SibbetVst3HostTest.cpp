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

void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}
} // namespace

TEST (SibbetVst3Host, LatencyFollowsLatencyMode)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    pumpMessages();
    EXPECT_EQ (plugin->getLatencySamples(), 191);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Latency Mode", 1.0f));
    pumpMessages();
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Latency Mode", 0.0f));
    pumpMessages();
    EXPECT_EQ (plugin->getLatencySamples(), 191);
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
