#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"
#include "tools/editorbench/MessagePump.h"

#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/support/XErrors.h"

#include <cstdio>

namespace talvane::bench
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// Runs the message loop for `seconds` and returns the process CPU it took.
double pumpAndMeasure (double seconds)
{
    const double start = processCpuSeconds();
    runMessagesFor (seconds);
    return processCpuSeconds() - start;
}
// The floor any window pays in this host: an empty one of the same size,
// measured before a plug-in is loaded (a loaded plug-in without a window
// runs its own message thread, which would count here).
double emptyWindowShare()
{
    juce::Component empty;
    empty.setOpaque (true);
    empty.setSize (1100, 740);
    empty.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    empty.setVisible (true);
    runMessagesFor (1.0);
    return pumpAndMeasure (10.0) / 10.0;
}
} // namespace

void runHostedEditor (const char* bundleFolder)
{
    const auto bundle = bundleFolder != nullptr
                            ? juce::File (bundleFolder)
                            : test::bundleFromBinaryFolder (juce::File (CAVORNREVERB_VST3_BINARY_DIR));
    const double floor = emptyWindowShare();

    test::PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle, kRate, kBlock, error);
    if (plugin == nullptr)
    {
        std::printf ("cannot load the VST3: %s\n", error.toRawUTF8());
        return;
    }
    test::tolerateXErrors(); // the plug-in's own JUCE may have put Xlib's default back
    plugin->prepareToPlay (kRate, kBlock);
    runMessagesFor (0.5);

    std::printf ("Hosted editor (%s), 1100 x 740, software renderer\n", bundle.getFullPathName().toRawUTF8());
    std::printf ("  floor:   %6.2f %% of a core for an empty window of that size\n", 100.0 * floor);

    const double openStart = processCpuSeconds();
    test::EditorWindow window (*plugin);
    window.show();
    const double open = processCpuSeconds() - openStart + pumpAndMeasure (5.0);
    std::printf ("  open:    %6.3f s CPU over the first 5 s\n", open);

    const double idle = pumpAndMeasure (10.0);
    std::printf ("  idle:    %6.2f %% of a core\n", 100.0 * idle / 10.0);

    {
        AudioFeeder feeder (*plugin, kRate, kBlock);
        const double start = processCpuSeconds();
        feeder.start();
        runMessagesFor (10.0);
        feeder.stop();
        const double total = processCpuSeconds() - start;
        std::printf ("  playing: %6.2f %% of a core for the window (%.2f %% with the audio thread)\n",
                     100.0 * (total - feeder.cpuSeconds()) / 10.0, 100.0 * total / 10.0);
    }

    const double after = pumpAndMeasure (10.0);
    std::printf ("  after:   %6.2f %% of a core over 10 s once the noise stopped\n", 100.0 * after / 10.0);

    window.close();
    plugin->releaseResources();
    test::tolerateXErrors();
}
} // namespace talvane::bench
