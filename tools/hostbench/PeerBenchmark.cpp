/*
 * Registers benchmarks that run installed LV2 plug-ins as peers of a product, one for each peer
 * block size. Registration only stores a closure; the plug-in is looked up, created, prepared, set
 * up and timed when the benchmark runs. A peer that cannot be loaded is skipped with an error, and
 * the other benchmarks still run.
 */
#include "tools/hostbench/PeerBenchmark.h"

#include "tools/hostbench/Lv2Format.h"

namespace talvane::bench
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, double rate, int blockSize,
                                                    juce::String& error)
{
    // The first call creates the shared format and pays for its scan of the LV2 bundles; this
    // happens before the timed loop.
    auto& format = lv2Format();
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
    {
        error = "LV2 plug-in " + uri + " is not installed (scripts/packages.sh bench)";
        return {};
    }
    return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
}
} // namespace

std::string peerTableLabel (const char* product, int blockSize, const std::string& row)
{
    // Product, block size and row are joined as in "Gendle Compressor@64#~ZamCompX2"; registerPeer
    // adds the ~ that sets a peer's row apart from the product's own.
    return std::string (product) + "@" + std::to_string (blockSize) + "#" + row;
}

int channelsToFeed (const juce::AudioPluginInstance& plugin)
{
    // One buffer carries both input and output, so it needs the larger count: 4 in and 2 out gives
    // 4. The floor of 1 avoids an empty buffer.
    return std::max ({ 1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels() });
}

int registerPeer (const char* product, const char* peerName, const char* uri, PeerSetup setup, PeerTiming timing)
{
    for (const int blockSize : kPeerBlocks)
    {
        const auto label = peerTableLabel (product, blockSize, std::string ("~") + peerName);
        const std::string name =
            std::string ("peer/") + product + "/" + peerName + "/block:" + std::to_string (blockSize);
        // The closure copies the pointers, not the text behind product, peerName and uri, so uri
        // must stay valid until the run; string literals do. The label is copied whole.
        benchmark::RegisterBenchmark (name.c_str(),
                                      [=] (benchmark::State& state)
                                      {
                                          juce::String error;
                                          auto plugin = loadLv2 (uri, kPeerRate, blockSize, error);
                                          if (plugin == nullptr)
                                          {
                                              state.SkipWithError (error.toRawUTF8());
                                              return;
                                          }
                                          plugin->prepareToPlay (kPeerRate, blockSize);
                                          if (setup)
                                              setup (*plugin);
                                          // A custom timing replaces the whole noise run, settling
                                          // and realtime counter included.
                                          if (timing)
                                              timing (state, *plugin, kPeerRate, blockSize);
                                          else
                                              timeNoiseBlocks (state, *plugin, kPeerRate, blockSize, 0.2, {},
                                                               channelsToFeed (*plugin));
                                          state.SetLabel (label);
                                          plugin->releaseResources();
                                      })
            ->UseRealTime();
    }
    return 0;
}
} // namespace talvane::bench
