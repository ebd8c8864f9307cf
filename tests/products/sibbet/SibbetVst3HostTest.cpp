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

const char* const kParameterNames[] = {
    "Amount",       "Range",          "Band Low",         "Band High",
    "Style",        "Speed",          "Listen",           "Output",
    "Bypass",       "Threshold Mode", "Threshold Offset", "Absolute Threshold",
    "Latency Mode", "Stereo Mode",    "Channel Link",     "Attack Trim",
    "Release Trim", "Sensitivity",
};
constexpr int kNumParameters = 18;

void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}
} // namespace

TEST (SibbetVst3Host, IdentityParametersAndTail)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    PluginHost host;
    const auto found = host.describe (bundle());
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Sibbet De-Esser");
    EXPECT_EQ (d.manufacturerName, "Talvane Audio");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.version, "0.2.12");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_LE (plugin->getNumPrograms(), 1); // no program list
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 0.05, 1.0e-9);

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), kNumParameters);
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (parameters[i]->getName (128), kParameterNames[i]) << i;
    EXPECT_EQ (plugin->getBypassParameter(), parameters[8]);
    EXPECT_EQ (parameters[11]->getCurrentValueAsText(), "-68.0");
}

TEST (SibbetVst3Host, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
    };

    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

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

TEST (SibbetVst3Host, StateRoundTripThroughASecondInstance)
{
    PluginHost host;
    auto first = load (host);
    ASSERT_NE (first, nullptr);

    const struct
    {
        const char* name;
        float value;
    } changes[] = { { "Amount", 0.3f },      { "Band Low", 0.7f },   { "Style", 0.0f }, { "Absolute Threshold", 0.25f },
                    { "Stereo Mode", 1.0f }, { "Sensitivity", 0.9f } };
    for (const auto& c : changes)
        ASSERT_TRUE (talvane::test::setParameter (*first, c.name, c.value)) << c.name;

    const auto state = talvane::test::saveState (*first);
    const auto xml = talvane::test::pluginStateXml (state);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("SIBBET"));
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "2");

    auto second = load (host);
    ASSERT_NE (second, nullptr);
    talvane::test::restoreState (*second, state);
    // The second instance holds the same real values (a host's 0.7 for Band
    // Low is stored as the whole hertz it stands for).
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (second->getParameters()[i]->getCurrentValueAsText(),
                   first->getParameters()[i]->getCurrentValueAsText())
            << kParameterNames[i];
    EXPECT_EQ (second->getParameters()[11]->getCurrentValueAsText(), "-83.0");

    // Damaged host state leaves the instance as it was.
    juce::MemoryBlock damaged (state.getData(), state.getSize() / 3);
    talvane::test::restoreState (*second, damaged);
    EXPECT_NEAR (second->getParameters()[0]->getValue(), first->getParameters()[0]->getValue(), 1.0e-6f);
}

TEST (SibbetVst3Host, OutputStaysFiniteUnderExtremeSettings)
{
    PluginHost host;
    const int blockSizes[] = { 1, 2, 3, 17, 48, 49, 480, 1024, 4096 };

    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);

        int round = 0;
        for (float extreme : { 1.0f, 0.0f })
            for (int style = 0; style < 3; ++style)
                for (int latencyMode = 0; latencyMode < 2; ++latencyMode)
                {
                    for (int i = 0; i < kNumParameters; ++i)
                        plugin->getParameters()[i]->setValueNotifyingHost (extreme);
                    plugin->getParameters()[8]->setValueNotifyingHost (0.0f); // bypass off
                    plugin->getParameters()[4]->setValueNotifyingHost ((float)style / 2.0f);
                    plugin->getParameters()[12]->setValueNotifyingHost ((float)latencyMode);
                    plugin->getParameters()[6]->setValueNotifyingHost ((float)(round % 4) / 3.0f); // listen

                    const int blockSize = blockSizes[(size_t)round % std::size (blockSizes)];
                    const int total = std::max (blockSize * 4, (int)(rate * 0.05));
                    juce::Random random (round);
                    const bool finite = talvane::test::processAllFinite (
                        *plugin, 2, blockSize, total,
                        [&random] (int, int i) { return (i % 64 == 0) ? 1.0e4f : random.nextFloat() * 2.0f - 1.0f; });
                    EXPECT_TRUE (finite) << "rate " << rate << " style " << style << " latency " << latencyMode
                                         << " extreme " << extreme << " block " << blockSize;
                    ++round;
                }

        plugin->releaseResources();
    }
}
