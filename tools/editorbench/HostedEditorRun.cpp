#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Pointer.h"
#include "tests/support/XErrors.h"

#include <cstdio>

namespace talvane::bench
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// Runs the message loop for `seconds` and returns the share of a core the
// process took meanwhile.
double pumpAndMeasure (double seconds)
{
    const double start = processCpuSeconds();
    const double wall = test::runMessagesFor (seconds).wallSeconds;
    return (processCpuSeconds() - start) / wall;
}
// The floor any window pays in this host: an empty one of the same size,
// measured before a plug-in is loaded (a loaded plug-in without a window
// runs its own message thread, which would count here).
double emptyWindowShare (juce::Point<int> size)
{
    juce::Component empty;
    empty.setOpaque (true);
    empty.setSize (size.x, size.y);
    empty.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    empty.setVisible (true);
    test::runMessagesFor (1.0);
    return pumpAndMeasure (10.0);
}
} // namespace

void runHostedEditor (BenchProduct product, const char* bundleFolder)
{
    const bool daskel = product == BenchProduct::daskel;
    const juce::File binaryFolder (daskel ? DASKELVOCALCHAIN_VST3_BINARY_DIR : CAVORNREVERB_VST3_BINARY_DIR);
    const auto bundle =
        bundleFolder != nullptr ? juce::File (bundleFolder) : test::bundleFromBinaryFolder (binaryFolder);
    const auto size = daskel ? juce::Point<int> (1180, 720) : juce::Point<int> (1100, 740);
    const double floor = emptyWindowShare (size);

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
    test::runMessagesFor (0.5);

    std::printf ("Hosted editor (%s), %d x %d, software renderer\n", bundle.getFullPathName().toRawUTF8(), size.x,
                 size.y);
    std::printf ("  floor:   %6.2f %% of a core for an empty window of that size\n", 100.0 * floor);

    // Nobody at the screen: the pointer rests away from every window.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        test::movePointerTo (display->totalArea.getRight() - 1, display->totalArea.getBottom() - 1);

    const double openStart = processCpuSeconds();
    test::EditorWindow window (*plugin);
    window.show();
    test::runMessagesFor (5.0);
    const double open = processCpuSeconds() - openStart;
    std::printf ("  open:    %6.3f s CPU over the first 5 s\n", open);

    const double idle = pumpAndMeasure (10.0);
    std::printf ("  idle:    %6.2f %% of a core (%.2f %% above the empty window)\n", 100.0 * idle,
                 100.0 * (idle - floor));

    {
        AudioFeeder feeder (*plugin, kRate, kBlock);
        const double start = processCpuSeconds();
        feeder.start();
        const double wall = test::runMessagesFor (10.0).wallSeconds;
        feeder.stop();
        const double total = processCpuSeconds() - start;
        std::printf ("  playing: %6.2f %% of a core for the window (%.2f %% with the audio thread)\n",
                     100.0 * (total - feeder.cpuSeconds()) / wall, 100.0 * total / wall);
    }

    const double after = pumpAndMeasure (10.0);
    std::printf ("  after:   %6.2f %% of a core over 10 s once the noise stopped\n", 100.0 * after);

    window.close();
    plugin->releaseResources();
    test::tolerateXErrors();
}
} // namespace talvane::bench
