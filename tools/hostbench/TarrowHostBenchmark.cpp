// Tarrow Delay as a host runs it: its defaults, both engines in Dual routing
// with one character each, and a heavy case with Fade time changes under
// automation, pitch, reverse and diffusion on both engines; beside the free
// delays people use instead.

#include "tools/hostbench/PeerBenchmark.h"

#include <cstdlib>

namespace
{
constexpr const char* kProduct = "Tarrow Delay";
constexpr double kRate = talvane::bench::kPeerRate;
const char* const kScenarios[] = { "Default", "Studio", "Tape", "Bucket", "Ghost", "Heavy" };

TALVANE_BENCH_PEER (kProduct, "Calf Vintage Delay", "http://calf.sourceforge.net/plugins/VintageDelay");
TALVANE_BENCH_PEER (kProduct, "LSP Artistic Delay Stereo", "http://lsp-plug.in/plugins/lv2/art_delay_stereo");
TALVANE_BENCH_PEER (kProduct, "ZamDelay", "urn:zamaudio:ZamDelay");

using talvane::test::setParameter;
void tarrowHosted (benchmark::State& state)
{
    const int scenario = (int)state.range (0);
    const int blockSize = (int)state.range (1);
    const bool heavy = scenario == 5;

    talvane::test::PluginHost host;
    // TARROW_BUNDLE names another build's bundle to time instead (an older one, for rounds of old against new).
    const char* const other = std::getenv ("TARROW_BUNDLE");
    auto plugin = other != nullptr
                      ? talvane::bench::loadPrepared (state, host, juce::File (juce::String (other)), kRate, blockSize)
                      : talvane::bench::loadPrepared (state, host, TARROWDELAY_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    if (scenario > 0)
    {
        setParameter (*plugin, "Routing", 0.0f);
        for (const juce::String engine : { "A ", "B " })
        {
            setParameter (*plugin, engine + "Engine", 1.0f);
            setParameter (*plugin, engine + "Character", heavy ? 1.0f / 3.0f : (float)(scenario - 1) / 3.0f);
            if (heavy)
            {
                setParameter (*plugin, engine + "Sync", 0.0f);
                setParameter (*plugin, engine + "Time Change", 1.0f);    // Fade
                setParameter (*plugin, engine + "Pitch", 31.0f / 48.0f); // +7 semitones
                setParameter (*plugin, engine + "Reverse", 1.0f);
                setParameter (*plugin, engine + "Diffuse", 0.6f);
            }
        }
    }

    const int timeA = talvane::test::findParameter (*plugin, "A Time");
    const int timeB = talvane::test::findParameter (*plugin, "B Time");
    int block = 0;
    // A slow sweep of both times: every change spawns a Fade tap.
    const auto automate = [&]
    {
        const float phase = (float)(block++ % 400) / 400.0f;
        plugin->getParameters()[timeA]->setValueNotifyingHost (0.3f + 0.2f * phase);
        plugin->getParameters()[timeB]->setValueNotifyingHost (0.5f - 0.2f * phase);
    };
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5,
                                     heavy ? std::function<void()> (automate) : std::function<void()>());
    state.SetLabel (talvane::bench::peerTableLabel (
        kProduct, blockSize, std::string (kScenarios[scenario]) + (scenario > 0 ? " (Dual)" : "")));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (tarrowHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 256, 512 } })
    ->ArgNames ({ "scenario", "block" })
    ->UseRealTime();
