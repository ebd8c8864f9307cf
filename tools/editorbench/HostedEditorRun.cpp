/*
 * Measures what a built VST3's editor costs inside a host, against an empty window of the same
 * size. The plug-in is loaded once and stays loaded for both windows, so the difference between
 * their figures is down to the editor. Each window goes through the same course in measureWindow:
 * opening, idle, fed with silence, fed with noise. Shares come from snapshots of every thread's
 * CPU time taken before and after a stretch of the message loop. The editor has to be measured
 * first, because its size sets that of the empty window.
 */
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
// A host window with nothing in it.
struct EmptyWindow : juce::Component
{
    EmptyWindow (int width, int height)
    {
        setOpaque (true);
        setSize (width, height);
        setTopLeftPosition (0, 0);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Each thread's share, for a verbose run.
void printThreads (const char* what, const ThreadCpuSnapshot& before, const ThreadCpuSnapshot& after, double wall,
                   int dispatches)
{
    std::printf ("%s: %.1f dispatches/s;", what, dispatches / wall);
    for (const auto& [tid, t] : after)
    {
        // A thread missing from the first snapshot started during the stretch, so its whole time
        // counts. One that went from 3.0 to 3.2 s over 10 s shows as 2 %.
        const auto was = before.find (tid);
        const double share = 100.0 * (t.seconds - (was != before.end() ? was->second.seconds : 0.0)) / wall;
        if (share >= 0.01)
            std::printf (" %s %.2f%%;", t.name.c_str(), share);
    }
    std::printf ("\n");
}

// The snapshots sit directly around the message loop, so the CPU time matches the wall time it is
// divided by. The feeder's thread name is passed on so that cpuShares can tell that thread from
// the rest.
CpuShares measureStretch (const char* what, double seconds)
{
    const auto before = threadCpuSnapshot();
    const auto run = test::runMessagesFor (seconds);
    const auto after = threadCpuSnapshot();
    printThreads (what, before, after, run.wallSeconds, run.dispatches);
    return cpuShares (before, after, run.wallSeconds, AudioFeeder::threadName);
}

// Opens a window with `open`, then measures it opening, idle and playing.
template <typename Open>
WindowCost measureWindow (const char* what, juce::AudioProcessor& plugin, const BenchTiming& timing, Open&& open)
{
    WindowCost cost;
    // Both clocks start before open(), so building the window counts as part of opening. The
    // process clock takes in threads the plug-in starts; the thread clock covers the message
    // thread alone.
    const double processStart = processCpuSeconds();
    const double messageStart = threadCpuSeconds();
    open();
    test::runMessagesFor (timing.open);
    cost.openSeconds = processCpuSeconds() - processStart;
    cost.openMessageSeconds = threadCpuSeconds() - messageStart;

    cost.idle = measureStretch ((juce::String (what) + " idle").toRawUTF8(), timing.idle);

    // Each stretch gets a new feeder, stopped before the next begins. The half second of messages
    // after it falls outside the measurement and keeps leftover updates out of the following
    // stretch.
    const auto fed = [&] (bool silence, double seconds, const char* label)
    {
        AudioFeeder feeder (plugin, kFeedRate, kFeedBlock, silence);
        feeder.start();
        const auto shares = measureStretch ((juce::String (what) + label).toRawUTF8(), seconds);
        feeder.stop();
        test::runMessagesFor (0.5);
        return shares;
    };
    cost.silent = fed (true, timing.silent, " silence");
    cost.playing = fed (false, timing.playing, " playing");
    return cost;
}
} // namespace

// On failure it returns early with ok still false; a failed load leaves its reason in
// figures.error, which the loader is handed.
HostedFigures runHostedEditor (const juce::File& binary, const BenchTiming& timing)
{
    HostedFigures figures;
    const auto bundle = test::bundleFromBinaryFolder (binary.getParentDirectory());

    test::PluginHost host;
    auto plugin = host.load (bundle, kFeedRate, kFeedBlock, figures.error);
    if (plugin == nullptr)
        return figures;
    test::tolerateXErrors(); // the plug-in's own JUCE may have put Xlib's default back
    plugin->prepareToPlay (kFeedRate, kFeedBlock);
    test::runMessagesFor (0.5);

    // Nobody at the screen: the pointer rests away from every window.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        test::movePointerTo (display->totalArea.getRight() - 1, display->totalArea.getBottom() - 1);

    {
        // The window is declared outside the lambda so that it outlives measureWindow's call to
        // it: it has to stay open through all the stretches and is then asked for its size.
        std::unique_ptr<test::EditorWindow> window;
        figures.editor = measureWindow ("editor", *plugin, timing,
                                        [&]
                                        {
                                            window = std::make_unique<test::EditorWindow> (*plugin);
                                            window->show();
                                        });
        // Whether an editor opened is checked only after the full course, so a plug-in without one
        // still takes the whole time.
        if (window == nullptr || !window->isOpen())
        {
            figures.error = "the plug-in gives no editor";
            return figures;
        }
        figures.width = window->size().getWidth();
        figures.height = window->size().getHeight();
        window->close();
        test::tolerateXErrors();
    }
    test::runMessagesFor (1.0);

    {
        std::unique_ptr<EmptyWindow> empty;
        figures.empty = measureWindow ("empty", *plugin, timing,
                                       [&] { empty = std::make_unique<EmptyWindow> (figures.width, figures.height); });
    }
    test::runMessagesFor (0.5);

    plugin->releaseResources();
    // Unloads the plug-in while the host that loaded it still exists.
    plugin.reset();
    test::tolerateXErrors();
    figures.ok = true;
    return figures;
}
} // namespace talvane::bench
