/*
 * Runs the built VST3 plug-in with parameters pushed to their ends and with hostile input, and
 * checks that its output stays finite. Four sample rates times sixteen pairs of character and
 * routing give 64 runs. The plug-in is prepared once per rate, so state left by one run carries
 * into the next.
 */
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

// A failed load is reported here but still returns null, so the caller must check the pointer
// before using it.
std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// Bounds the sweep over the parameters. If the plug-in had fewer, the lookup by index would give
// null; if it had more, the rest would go untouched.
constexpr int kNumParameters = 55;

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const int index = talvane::test::findParameter (plugin, name);
    return index >= 0 ? plugin.getParameters()[index] : nullptr;
}
} // namespace

// Every character in every routing, feedback at its top, freeze by turns and
// NaN input, from 22.05 to 192 kHz (the shared host table sweeps one choice).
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
                // With four routings per character, even routings get all ones and odd ones all
                // zeros.
                const float extreme = (run % 2 == 0) ? 1.0f : 0.0f;
                // The sweep must come first, since the lines after it put back the values this run
                // depends on, such as both engines on and bypass off.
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

                // Seven sizes against sixteen runs per rate shift the pairing from rate to rate:
                // the first pair gets blocks of 1, 17, 480 and 4096 samples in turn.
                const int blockSize = blockSizes[(size_t)run % std::size (blockSizes)];
                // At least three blocks and at least 60 ms: at 22.05 kHz a block size of 1 runs
                // 1323 samples, one of 4096 runs 12288.
                const int total = std::max (blockSize * 3, (int)(rate * 0.06));
                juce::Random random (run);
                const bool finite = talvane::test::processAllFinite (
                    *plugin, 2, blockSize, total,
                    [&random] (int, int i)
                    {
                        // NaN arrives at samples 7, 338, 669 and so on. As 331 shares no factor
                        // with 64, its distance from the spikes of 10000 keeps changing.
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
