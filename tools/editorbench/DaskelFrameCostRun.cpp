/*
 * Measures what drawing the Daskel editor costs at two sizes in this process and prints the
 * figures. One prepared processor serves both rounds; each round opens a new editor on the
 * desktop, takes the message thread's share of a core while the feeder runs, then times paints
 * into an off-screen image. All of it has to run on the thread that dispatches messages, because
 * the CPU clock used is the calling thread's own.
 */
#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "products/daskel/DaskelAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace talvane::bench
{
namespace
{
// Picks the nearest rank without interpolating: 200 values at 0.95 give 189.05 + 0.5, cut to index
// 189. The min keeps p = 1 on the last index, 199. An empty list gives 0.
double daskelPercentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[(size_t)std::min ((double)values.size() - 1.0, p * (double)(values.size() - 1) + 0.5)];
}

// CPU milliseconds of one paint of the whole window into an image.
double fullPaintMs (juce::Component& editor, juce::Image& target)
{
    juce::Graphics g (target);
    const double start = threadCpuSeconds();
    editor.paintEntireComponent (g, true);
    return 1000.0 * (threadCpuSeconds() - start);
}

void measureAt (DaskelAudioProcessor& processor, int width, int height)
{
    constexpr double seconds = 10.0;
    constexpr int paints = 200;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    editor->setSize (width, height);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    test::runMessagesFor (1.5); // mapped and painted

    AudioFeeder feeder (processor, 48000.0, 256);
    feeder.start();
    test::runMessagesFor (1.0);
    const double cpuStart = threadCpuSeconds();
    const double wall = test::runMessagesFor (seconds).wallSeconds;
    const double cpu = threadCpuSeconds() - cpuStart;

    // Full paints while the noise plays; the first after a resize renders the
    // faceplate cache again.
    juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    // JUCE skips a setSize that changes nothing, so the height drops by a pixel and comes back to
    // make a real resize.
    editor->setSize (editor->getWidth(), editor->getHeight() - 1);
    editor->setSize (width, height);
    const double first = fullPaintMs (*editor, target);
    std::vector<double> times;
    for (int i = 0; i < paints; ++i)
        times.push_back (fullPaintMs (*editor, target));
    feeder.stop();

    double sum = 0.0;
    for (const auto t : times)
        sum += t;
    std::printf ("Daskel editor at %d x %d with noise playing (in process)\n", editor->getWidth(), editor->getHeight());
    std::printf ("  message thread %.2f %% of a core over %.0f s\n", 100.0 * cpu / wall, seconds);
    std::printf ("  full-window paint (ms of CPU): first %.3f (faceplate rendered), then mean %.3f, median %.3f, "
                 "p95 %.3f, worst %.3f\n",
                 first, sum / (double)times.size(), daskelPercentile (times, 0.5), daskelPercentile (times, 0.95),
                 daskelPercentile (times, 1.0));

    // The editor has to go before the next round: createEditorIfNeeded hands back an editor that
    // is still active instead of making a new one.
    editor.reset();
    test::runMessagesFor (0.1);
}
} // namespace

void runDaskelFrameCost()
{
    test::tolerateXErrors();
    DaskelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    measureAt (processor, 1180, 720);
    measureAt (processor, 1770, 1080);
    processor.releaseResources();
}
} // namespace talvane::bench
