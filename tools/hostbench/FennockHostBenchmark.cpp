// Fennock as a host runs it at 48 kHz: a channel with TONE and COMP working,
// and a bus with every module active.

#include "tools/hostbench/PeerBenchmark.h"

namespace
{
constexpr const char* kProduct = "Fennock Summing";
constexpr double kRate = talvane::bench::kPeerRate;
// Indexed by the first benchmark argument, so the order must match the mode numbers: 0 for
// channel, 1 for bus.
const char* const kModes[] = { "channel: tone 100, comp 50", "bus: every module" };

// The instance becomes a bus the way a session restores one.
bool makeBus (juce::AudioPluginInstance& plugin)
{
    // The plug-in's own saved state is the template: only its mode attribute changes, and the rest
    // goes back as it was saved.
    const auto saved = talvane::test::saveState (plugin);
    auto state = talvane::test::pluginStateXml (saved);
    if (state == nullptr)
        return false;
    state->setAttribute ("mode", "bus");
    const auto session = talvane::test::withPluginState (saved, *state);
    talvane::test::restoreState (plugin, session);
    return !session.isEmpty();
}

void fennockHosted (benchmark::State& state)
{
    const int mode = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, FENNOCKSUMMING_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    using talvane::test::setParameter;
    if (mode == 0)
    {
        setParameter (*plugin, "Tone", 1.0f);
        setParameter (*plugin, "Comp", 0.5f);
    }
    else
    {
        // Becoming a bus comes before the parameter calls, because restoring a state after them
        // could put saved values back over these settings.
        if (!makeBus (*plugin))
        {
            state.SkipWithError ("the instance did not become a bus");
            return;
        }
        setParameter (*plugin, "All Saturation", 0.6f);
        for (const char* band : { "EQ Low 45 Hz", "EQ Low Mids 550 Hz", "EQ High Mids 3 kHz", "EQ Air 22 kHz" })
            setParameter (*plugin, band, 8.0f / 12.0f); // +2 dB
        setParameter (*plugin, "Push", 0.6f);
        setParameter (*plugin, "Space", 0.5f);
        setParameter (*plugin, "Width", 0.5f);
        setParameter (*plugin, "Mix", 0.8f);
    }

    // Settling takes (int)(0.5 * 48000) / blockSize untimed blocks, rounded down: 375 at 64
    // samples, 46 at 512.
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize, kModes[mode]));
    plugin->releaseResources();
}
} // namespace

// Two modes by three block sizes give six runs. Wall time is the measure, so the realtime rate
// counter is divided by elapsed time, not CPU time.
BENCHMARK (fennockHosted)->ArgsProduct ({ { 0, 1 }, { 64, 256, 512 } })->ArgNames ({ "mode", "block" })->UseRealTime();
