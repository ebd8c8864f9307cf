#include "tests/host/PluginHost.h"
#include "tests/support/ProcessorTestHelpers.h"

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

// The plug-in's own 92 parameter names in host order.
juce::StringArray expectedNames()
{
    juce::StringArray names{ "Brisunds In",   "Brisunds In Mode", "Brisunds OS",
                             "Brisunds Comp", "Low Latency",      "Brisunds Out",
                             "Mix",           "Output",           "Lookahead" };
    for (int i = 1; i <= 5; ++i)
        names.add ("Xover " + juce::String (i));
    for (int band = 1; band <= 6; ++band)
    {
        const juce::String n (band);
        for (const auto& prefix : { "Threshold ", "Ratio ", "Knee ", "Attack ", "Release ", "Makeup ", "Range ",
                                    "Mode ", "Detector ", "Det HPF " })
            names.add (prefix + n);
        names.add ("Band " + n + " On");
        names.add ("Solo " + n);
        names.add ("Mute " + n);
    }
    return names;
}

int findParam (juce::AudioPluginInstance& plugin, const char* name)
{
    const int index = talvane::test::findParameter (plugin, name);
    EXPECT_GE (index, 0) << name;
    return index;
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

TEST (BrisundVst3Host, IdentityAndLayouts)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    PluginHost host;
    const auto found = host.describe (bundle());
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Brisund Multiband Compressor");
    EXPECT_EQ (d.manufacturerName, "Talvane Audio");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // A VST3 host's disabled input is an inactive bus, which JUCE's wrapper
    // settles itself; the processor's own answer is tested without a host.
    plugin->releaseResources();
    for (const auto& c : talvane::test::monoStereoEffectLayouts())
        if (!c.in.isDisabled())
            EXPECT_EQ (talvane::test::supportsLayout (*plugin, c), c.accepted)
                << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (BrisundVst3Host, ParametersProgramsTailAndLatency)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);

    const auto expected = expectedNames();
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 93);
    for (int i = 0; i < 92; ++i)
        EXPECT_EQ (parameters[i]->getName (128), expected[i]) << i;
    EXPECT_EQ (parameters[92]->getName (128), "Bypass"); // added by JUCE's wrapper
    EXPECT_EQ (plugin->getBypassParameter(), parameters[92]);
    EXPECT_EQ (parameters[findParam (*plugin, "Detector 2")]->getCurrentValueAsText(), "Peak");
    EXPECT_EQ (parameters[findParam (*plugin, "Band 2 On")]->getCurrentValueAsText(), "On");

    const char* const programs[] = { "Default",          "Vocal De-Ess",     "Bass Tightener",
                                     "Mastering Gentle", "Presence Control", "Pumpy Multi" };
    ASSERT_EQ (plugin->getNumPrograms(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (plugin->getProgramName (i), programs[i]);

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    plugin->setCurrentProgram (5);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);
    const auto xml = talvane::test::pluginStateXml (talvane::test::saveState (*plugin));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VANTOR4_MBC_STATE"));
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 5);
    plugin->releaseResources();
}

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

TEST (BrisundVst3Host, StateRoundTripThroughASecondInstance)
{
    PluginHost host;
    auto first = load (host);
    ASSERT_NE (first, nullptr);

    const std::pair<const char*, float> changes[] = { { "Mix", 0.42f },        { "Xover 3", 0.7f },
                                                      { "Threshold 4", 0.3f }, { "Brisunds OS", 1.0f },
                                                      { "Mute 6", 1.0f },      { "Det HPF 2", 0.5f } };
    for (const auto& [name, value] : changes)
        ASSERT_TRUE (talvane::test::setParameter (*first, name, value)) << name;

    const auto state = talvane::test::saveState (*first);
    auto second = load (host);
    ASSERT_NE (second, nullptr);
    talvane::test::restoreState (*second, state);
    // The first instance's host side keeps the values as sent (0.7 of Xover 3);
    // the plug-in snapped them to their steps, so compare what a host shows.
    for (int i = 0; i < 92; ++i)
        EXPECT_EQ (second->getParameters()[i]->getCurrentValueAsText(),
                   first->getParameters()[i]->getCurrentValueAsText())
            << i;
    EXPECT_NEAR (second->getParameters()[findParam (*second, "Mix")]->getValue(), 0.42f, 1.0e-6f);

    // A damaged blob leaves the instance as it was.
    talvane::test::restoreState (*second, juce::MemoryBlock (state.getData(), state.getSize() / 3));
    EXPECT_NEAR (second->getParameters()[findParam (*second, "Mix")]->getValue(), 0.42f, 1.0e-6f);
}

TEST (BrisundVst3Host, FiniteUnderExtremeSettingsAndNaNInput)
{
    PluginHost host;
    const int blockSizes[] = { 1, 3, 64, 480, 1024, 4096 };
    int round = 0;

    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);
        const int bypass = findParam (*plugin, "Bypass");

        for (float extreme : { 1.0f, 0.0f, 0.5f })
        {
            for (int i = 0; i < 92; ++i)
                if (i != bypass)
                    plugin->getParameters()[i]->setValueNotifyingHost (i % 2 == 0 ? extreme : 1.0f - extreme);

            const int blockSize = blockSizes[(size_t)(round++) % std::size (blockSizes)];
            juce::Random random (round);
            const bool finite =
                talvane::test::processAllFinite (*plugin, 2, blockSize, std::max (blockSize * 4, (int)(rate * 0.05)),
                                                 [&random] (int, int i)
                                                 {
                                                     if (i % 97 == 5)
                                                         return std::numeric_limits<float>::quiet_NaN();
                                                     if (i % 101 == 7)
                                                         return std::numeric_limits<float>::infinity();
                                                     return (i % 64 == 0) ? 1.0e4f : random.nextFloat() * 2.0f - 1.0f;
                                                 });
            EXPECT_TRUE (finite) << "rate " << rate << " extreme " << extreme << " block " << blockSize;
        }
        plugin->releaseResources();
    }
}
