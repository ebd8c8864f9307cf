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

// Runs blocks until the output shows the impulse sent at sample 0; its index, or -1.
int impulseArrival (juce::AudioPluginInstance& plugin, int blockSize, int total)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        buffer.clear();
        if (start == 0)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, 0, 1.0f);
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            if (std::abs (buffer.getSample (0, i)) > 0.5f)
                return start + i;
    }
    return -1;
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
    EXPECT_EQ (impulseArrival (*plugin, 256, 2048), 480);
    plugin->releaseResources();
}
