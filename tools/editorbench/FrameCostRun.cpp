#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/LightField.h"
#include "tests/host/EditorWindow.h"
#include "tests/support/FindComponent.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace talvane::bench
{
namespace
{
// A transparent pixel in the contour view's corner: painted whenever the view
// is, it stamps the message thread's CPU clock once per frame.
struct PaintProbe : juce::Component
{
    std::vector<double> stamps;

    PaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        stamps.reserve (4096);
    }

    void paint (juce::Graphics&) override { stamps.push_back (threadCpuSeconds()); }
};

double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[(size_t)std::min ((double)values.size() - 1.0, p * (double)(values.size() - 1) + 0.5)];
}
} // namespace

void runFrameCost()
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr double seconds = 10.0;

    test::tolerateXErrors();
    CavornReverbAudioProcessor processor;
    processor.prepareToPlay (rate, block);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    test::runMessagesFor (1.5); // mapped, painted, revealed

    auto* field = test::findComponent<cavorn::ui::LightField> (*editor);
    if (field == nullptr)
    {
        std::printf ("no contour view found\n");
        return;
    }
    PaintProbe probe;
    probe.setBounds (0, 0, 1, 1);
    field->addAndMakeVisible (probe);

    AudioFeeder feeder (processor, rate, block);
    feeder.start();
    test::runMessagesFor (1.0); // the light comes up
    probe.stamps.clear();
    const double cpuStart = threadCpuSeconds();
    const double wall = test::runMessagesFor (seconds).wallSeconds;
    const double cpu = threadCpuSeconds() - cpuStart;
    feeder.stop();

    std::vector<double> frames;
    for (size_t i = 1; i < probe.stamps.size(); ++i)
        frames.push_back (1000.0 * (probe.stamps[i] - probe.stamps[i - 1]));

    const auto count = probe.stamps.size();
    std::printf ("Frame cost while the light field plays (%d x %d, in process)\n", editor->getWidth(),
                 editor->getHeight());
    std::printf ("  %.1f frames/s; message thread %.2f %% of a core\n", (double)count / wall, 100.0 * cpu / wall);
    std::printf ("  per frame (ms of CPU): mean %.3f, median %.3f, p95 %.3f, worst %.3f\n",
                 count > 0 ? 1000.0 * cpu / (double)count : 0.0, percentile (frames, 0.5), percentile (frames, 0.95),
                 percentile (frames, 1.0));

    field->removeChildComponent (&probe);
    editor.reset();
    test::runMessagesFor (0.1);
    processor.releaseResources();
}
} // namespace talvane::bench
