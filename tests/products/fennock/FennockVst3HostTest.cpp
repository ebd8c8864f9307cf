/*
 * Loads two instances of the built plugin in one host and checks that they affect each other
 * through the registry they share. One test reads their identities from saved state; the other
 * restores a bus and listens for its effect on a channel's audio. Blocks are processed by hand, so
 * the order in which bus and channel run is fixed by the test.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talvane::test;

// Instances of the built VST3 that one host loads meet in the module's
// registry (the shared host table covers identity, layouts and the rest).
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host)
{
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), kRate, kBlock, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (kRate, kBlock);
    return plugin;
}

// Each call gives the same samples, starting at phase zero, so separate calls can be compared. The
// low sine is twice as fast on the right, which makes the channels differ, and the sum stays
// within 0.8.
juce::AudioBuffer<float> signal()
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            buffer.setSample (c, i, 0.6f * (float)std::sin (0.013 * i * (c + 1)) + 0.2f * (float)std::sin (0.4 * i));
    return buffer;
}
} // namespace

TEST (FennockVst3Host, TwoInstancesTakeRowsZeroAndOneInLaneOrder)
{
    PluginHost host;
    auto first = load (host);
    auto second = load (host);
    ASSERT_TRUE (first != nullptr && second != nullptr);

    const auto a = pluginStateXml (saveState (*first));
    const auto b = pluginStateXml (saveState (*second));
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_EQ (a->getStringAttribute ("mode"), "channel");
    EXPECT_EQ (a->getIntAttribute ("group"), 1);
    EXPECT_EQ (a->getIntAttribute ("varSlot"), 0);
    EXPECT_EQ (b->getIntAttribute ("varSlot"), 1);
    // The orders are compared only with each other, because the counter may already have moved on
    // in this process. They are read as 64-bit numbers, not compared as text, where "10" would
    // sort before "9".
    EXPECT_LT (a->getStringAttribute ("laneOrder").getLargeIntValue(),
               b->getStringAttribute ("laneOrder").getLargeIntValue());
    EXPECT_NE (a->getStringAttribute ("spaceSeed"), b->getStringAttribute ("spaceSeed"));
}

TEST (FennockVst3Host, ABusRestoredAtAllSaturationZeroSilencesAChannelsTone)
{
    PluginHost host;
    auto channel = load (host);
    auto bus = load (host);
    ASSERT_TRUE (channel != nullptr && bus != nullptr);

    // The bus comes from a session: mode "bus", ALL SATURATION 0.
    auto state = pluginStateXml (saveState (*bus));
    ASSERT_NE (state, nullptr);
    state->setAttribute ("mode", "bus");
    for (auto* parameter : state->getChildByName ("PARAMETERS")->getChildIterator())
        if (parameter->getStringAttribute ("id") == "allsat")
            parameter->setAttribute ("value", 0.0);
    const auto session = withPluginState (saveState (*bus), *state);
    ASSERT_FALSE (session.isEmpty());
    restoreState (*bus, session);
    EXPECT_EQ (pluginStateXml (saveState (*bus))->getStringAttribute ("mode"), "bus");

    // The bus runs a block before the channel, here and again after its setting changes, so that
    // the new saturation is in place when the channel runs.
    juce::MidiBuffer midi;
    auto busBuffer = signal();
    bus->processBlock (busBuffer, midi);

    ASSERT_TRUE (setParameter (*channel, "Tone", 1.0f));
    for (int round = 0; round < 3; ++round)
    {
        const auto input = signal();
        auto buffer = input;
        channel->processBlock (buffer, midi);
        // The match is exact, not within a tolerance: with the saturation at zero, a fully raised
        // tone must leave each sample as it came in.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << round << " " << c << " " << i;
    }

    // With the bus back at ALL SATURATION 100 the channel's tone is heard.
    ASSERT_TRUE (setParameter (*bus, "All Saturation", 0.5f));
    busBuffer = signal();
    bus->processBlock (busBuffer, midi);
    const auto input = signal();
    // The largest difference over four blocks is kept, so a tone that rises gradually still
    // counts. The limit of 1.0e-4 is about -80 dB of full scale.
    float difference = 0.0f;
    for (int round = 0; round < 4; ++round)
    {
        auto buffer = input;
        channel->processBlock (buffer, midi);
        for (int i = 0; i < kBlock; ++i)
            difference = std::max (difference, std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
    }
    EXPECT_GT (difference, 1.0e-4f);
}
