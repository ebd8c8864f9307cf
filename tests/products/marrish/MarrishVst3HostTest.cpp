#include "tests/host/PluginHost.h"
#include "tests/products/marrish/MarrishSignals.h"
#include "tests/support/BusLayoutCheck.h"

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

const char* const kParameterNames[] = {
    "Blend",    "Detect", "Resonance", "Clip",   "Output", "Power",  "Manual Override", "Override Freq",
    "Sub Solo", "Chip 1", "Chip 2",    "Chip 3", "Chip 4", "Chip 5", "Chip 6",
};
constexpr int kNumParameters = 15;
} // namespace

TEST (MarrishVst3Host, HostListsOneBassEffectWithItsIdentity)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    PluginHost host;
    const auto found = host.describe (bundle());
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Marrish Subharmonic Synthesizer");
    EXPECT_EQ (d.manufacturerName, "Talvane Audio");
    EXPECT_EQ (d.category, "Fx|Bass");
    EXPECT_EQ (d.version, "0.2.13");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_LE (plugin->getNumPrograms(), 1);

    // The parameters in host order (the wrapper may add its own after them).
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), kNumParameters);
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (parameters[i]->getName (128), kParameterNames[i]) << i;
}

TEST (MarrishVst3Host, OnlyMatchingMonoOrStereoLayouts)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();

    using Set = juce::AudioChannelSet;
    talvane::test::expectLayouts (*plugin, { { Set::mono(), Set::mono(), true },
                                             { Set::stereo(), Set::stereo(), true },
                                             { Set::mono(), Set::stereo(), false },
                                             { Set::stereo(), Set::mono(), false } });
}

TEST (MarrishVst3Host, StateRoundTripThroughASecondInstance)
{
    PluginHost host;
    auto first = load (host);
    ASSERT_NE (first, nullptr);

    // Floats anywhere in their range (the plug-in snaps them to their steps),
    // switches (positions 5, 6, 8 and up) flipped from their defaults.
    const auto isSwitch = [] (int i) { return i == 5 || i == 6 || i >= 8; };
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float value = isSwitch (i) ? (i == 5 || i >= 9 ? 0.0f : 1.0f) : 0.3f + 0.04f * (float)i;
        ASSERT_TRUE (talvane::test::setParameter (*first, kParameterNames[i], value));
    }

    const auto state = talvane::test::saveState (*first);
    const auto saved = talvane::test::pluginStateXml (state);
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->hasTagName ("MARRISH"));

    auto second = load (host);
    ASSERT_NE (second, nullptr);
    talvane::test::restoreState (*second, state);
    const auto restored = talvane::test::pluginStateXml (talvane::test::saveState (*second));
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false));
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 5.0e-4f)
            << kParameterNames[i];

    juce::MemoryBlock damaged (state.getData(), state.getSize() / 3);
    talvane::test::restoreState (*second, damaged);
    const auto after = talvane::test::pluginStateXml (talvane::test::saveState (*second));
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (after->isEquivalentTo (saved.get(), false));
}

TEST (MarrishVst3Host, OutputStaysFiniteUnderExtremeSettings)
{
    PluginHost host;
    const int blockSizes[] = { 1, 2, 3, 17, 64, 480, 1024, 4096 };

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);

        for (int setting = 0; setting < 4; ++setting)
        {
            // Everything at its top or bottom, with the override and solo switched by turns.
            const float extreme = setting % 2 == 0 ? 1.0f : 0.0f;
            for (int i = 0; i < kNumParameters; ++i)
                plugin->getParameters()[i]->setValueNotifyingHost (extreme);
            talvane::test::setParameter (*plugin, "Power", 1.0f);
            talvane::test::setParameter (*plugin, "Manual Override", setting < 2 ? 1.0f : 0.0f);
            talvane::test::setParameter (*plugin, "Chip 1", 1.0f);

            for (int blockSize : blockSizes)
            {
                const int total = std::max (blockSize * 2, 4096);
                juce::Random random (blockSize);
                const bool finite = talvane::test::processAllFinite (
                    *plugin, 2, blockSize, total,
                    [&random, rate] (int, int i) {
                        return (i % 500 == 0) ? 1.0e4f
                                              : marrish::test::sineAt (41.0, rate, i, 0.8f) + 0.1f * random.nextFloat();
                    });
                EXPECT_TRUE (finite) << "rate " << rate << " setting " << setting << " block " << blockSize;
            }
        }
        plugin->releaseResources();
    }
}

TEST (MarrishVst3Host, An80HzToneGivesA40HzSub)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Sub Solo", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Blend", 1.0f));

    const int total = 48000 * 2;
    juce::AudioBuffer<float> output (2, total);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += 512)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, marrish::test::sineAt (80.0, 48000.0, start + i, 0.5f));
        plugin->processBlock (buffer, midi);
        output.copyFrom (0, start, buffer, 0, 0, 512);
    }

    const float* out = output.getReadPointer (0);
    EXPECT_NEAR (marrish::test::crossingFrequency (out, total / 2, total, 48000.0), 40.0, 0.1);
    EXPECT_GT (output.getMagnitude (0, total / 2, total / 2), 0.1f);
    plugin->releaseResources();
}

TEST (MarrishVst3Host, BuiltAsAPlugInOnly)
{
#ifdef TALVANE_STANDALONE_PROGRAM
    FAIL() << "a standalone program was built: " << TALVANE_STANDALONE_PROGRAM;
#endif
    juce::StringArray rows;
    rows.addLines (juce::File (TALVANE_DELIVERABLES_LIST).loadFileAsString());
    int marrishRows = 0;
    for (const auto& row : rows)
        if (row.contains ("\tMarrish Subharmonic Synthesizer\t"))
        {
            ++marrishRows;
            EXPECT_TRUE (row.startsWith ("vst3\t")) << row;
            EXPECT_TRUE (row.endsWith ("\tMrqh\t0.2.13\tFx|Bass")) << row;
        }
    EXPECT_EQ (marrishRows, 1);
}
