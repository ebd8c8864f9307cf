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

constexpr int kNumParameters = 55;

juce::StringArray expectedNames()
{
    const char* engine[] = { "Engine", "Sync",       "Time",   "Division",    "Time Change", "Feedback", "Character",
                             "Age",    "Noise",      "Filter", "Filter Freq", "Resonance",   "Drive",    "Diffuse",
                             "Pitch",  "Pitch Mode", "Depth",  "Pan",         "Width",       "Level",    "Reverse" };
    juce::StringArray names;
    for (const auto* prefix : { "A ", "B " })
        for (const auto* name : engine)
            names.add (juce::String (prefix) + name);
    names.addArray (juce::StringArray ({ "Routing", "Swing", "Nudge", "Duck", "Duck Attack", "Duck Release", "Freeze",
                                         "Mix", "Mix Lock", "Kill Dry", "Output", "Stereo Width", "Bypass" }));
    return names;
}

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const int index = talvane::test::findParameter (plugin, name);
    return index >= 0 ? plugin.getParameters()[index] : nullptr;
}
} // namespace

TEST (TarrowVst3Host, IdentityLayoutsParametersProgramsTailAndLatency)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    PluginHost host;
    const auto found = host.describe (bundle());
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tarrow Delay");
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

    const auto names = expectedNames();
    ASSERT_GE (plugin->getParameters().size(), kNumParameters);
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (plugin->getParameters()[i]->getName (128), names[i]) << i;
    EXPECT_EQ (plugin->getBypassParameter(), plugin->getParameters()[54]);

    EXPECT_EQ (plugin->getNumPrograms(), 45);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
    EXPECT_EQ (plugin->getProgramName (1), "Tape Slap 120");
    EXPECT_EQ (plugin->getProgramName (44), "Static Between Stations");

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 10.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    using Set = juce::AudioChannelSet;
    plugin->releaseResources();
    for (const auto& in : { Set::mono(), Set::stereo() })
        for (const auto& out : { Set::mono(), Set::stereo() })
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout))
                << in.getDescription() << " -> " << out.getDescription();
        }
    juce::AudioProcessor::BusesLayout surround;
    surround.inputBuses.add (Set::create5point1());
    surround.outputBuses.add (Set::stereo());
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (surround));
}

TEST (TarrowVst3Host, StateRoundTripThroughASecondInstance)
{
    PluginHost host;
    auto first = load (host);
    ASSERT_NE (first, nullptr);
    first->setCurrentProgram (21);

    const struct
    {
        const char* name;
        float value;
    } changes[] = { { "A Time", 0.3f }, { "B Character", 1.0f }, { "Routing", 1.0f },
                    { "Mix", 0.42f },   { "A Pitch", 0.75f },    { "Freeze", 1.0f } };
    for (const auto& c : changes)
        ASSERT_TRUE (talvane::test::setParameter (*first, c.name, c.value)) << c.name;

    const auto state = talvane::test::saveState (*first);
    const auto xml = talvane::test::pluginStateXml (state);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getIntAttribute ("program"), 21);
    EXPECT_NE (xml->getChildByName ("skerrowSlotB"), nullptr);

    auto second = load (host);
    ASSERT_NE (second, nullptr);
    talvane::test::restoreState (*second, state);
    for (const auto& c : changes)
        EXPECT_NEAR (parameter (*second, c.name)->getValue(), parameter (*first, c.name)->getValue(), 1.0e-6f)
            << c.name;
    EXPECT_EQ (second->getCurrentProgram(), 21);

    // The program's own values live in the plug-in's state (JUCE's wrapper does
    // not echo changes made inside a program change to the host's view).
    const auto again = talvane::test::pluginStateXml (talvane::test::saveState (*second));
    ASSERT_NE (again, nullptr);
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (again->getChildElement (i)->getStringAttribute ("value"),
                   xml->getChildElement (i)->getStringAttribute ("value"))
            << i;

    juce::MemoryBlock damaged (state.getData(), state.getSize() / 3);
    talvane::test::restoreState (*second, damaged);
    EXPECT_NEAR (parameter (*second, "Mix")->getValue(), 0.42f, 1.0e-6f);
}

// Every character in every routing with the ranges at their ends (feedback
// 120 %, pitch +/-24, freeze on and off), NaN and huge input samples, from
// 22.05 to 192 kHz in blocks of 1 to 4096 samples.
TEST (TarrowVst3Host, OutputStaysFiniteUnderExtremeSettings)
{
    PluginHost host;
    const int blockSizes[] = { 1, 3, 17, 64, 480, 1024, 4096 };
    int run = 0;

    for (const double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);
        auto* bypass = plugin->getBypassParameter();

        for (int character = 0; character < 4; ++character)
            for (int routing = 0; routing < 4; ++routing, ++run)
            {
                const float extreme = (run % 2 == 0) ? 1.0f : 0.0f;
                for (int i = 0; i < kNumParameters; ++i)
                    plugin->getParameters()[i]->setValueNotifyingHost (extreme);
                for (const auto* name : { "A Character", "B Character" })
                    parameter (*plugin, name)->setValueNotifyingHost ((float)character / 3.0f);
                parameter (*plugin, "Routing")->setValueNotifyingHost ((float)routing / 3.0f);
                parameter (*plugin, "A Feedback")->setValueNotifyingHost (1.0f);
                parameter (*plugin, "A Engine")->setValueNotifyingHost (1.0f);
                parameter (*plugin, "B Engine")->setValueNotifyingHost (1.0f);
                parameter (*plugin, "Freeze")->setValueNotifyingHost ((run / 2) % 2 == 0 ? 0.0f : 1.0f);
                parameter (*plugin, "Mix")->setValueNotifyingHost (1.0f);
                bypass->setValueNotifyingHost (0.0f);

                const int blockSize = blockSizes[(size_t)run % std::size (blockSizes)];
                const int total = std::max (blockSize * 3, (int)(rate * 0.06));
                juce::Random random (run);
                const bool finite = talvane::test::processAllFinite (
                    *plugin, 2, blockSize, total,
                    [&random] (int, int i)
                    {
                        if (i % 331 == 7)
                            return std::numeric_limits<float>::quiet_NaN();
                        return (i % 64 == 0) ? 1.0e4f : random.nextFloat() * 2.0f - 1.0f;
                    });
                EXPECT_TRUE (finite) << "rate " << rate << " character " << character << " routing " << routing
                                     << " extreme " << extreme << " block " << blockSize;
            }
        plugin->releaseResources();
    }
}
