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
} // namespace

// A host that enables the sidechain bus and turns EXT SC on makes the key,
// not the main signal, drive the compressor; SC Listen lets it be heard.
TEST (GendleVst3Host, SidechainBusDrivesDetection)
{
    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_EQ (plugin->getBusCount (true), 2);

    auto layout = plugin->getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Ext Sidechain", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "SC Listen", 1.0f));
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.25f);
        buffer.setSample (2, i, (float)std::sin (i * 0.05) * 0.5f);
    }
    plugin->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), (float)std::sin (i * 0.05) * 0.5f, 1.0e-5f) << c << " " << i;

    // Without EXT SC the key is ignored and the main signal is what it hears.
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Ext Sidechain", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Mode", 1.0f)); // Clean feeds forward
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.25f);
        buffer.setSample (2, i, 0.9f);
    }
    plugin->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 511), 0.25f, 1.0e-5f);
    plugin->releaseResources();
}
