/*
 * Measures how much message-thread CPU an editor's paints take in a real desktop window, at its
 * default and its largest size. A PaintTimer set as the editor's cached image sees each paint of
 * the window's content and appends a sample; the measuring code clears that list at the start of a
 * phase, runs the message loop, then reads what was collected. The phases at each size are
 * settling, playing and forced full repaints. The run ends with an empty window taking the same
 * change of size, for comparison.
 */
#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/BenchWindow.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "tests/support/MessagePump.h"
#include "tests/support/XErrors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace talvane::bench
{
namespace
{
// Times every paint of the component it is set on (the whole window's
// content here), in ms of the message thread's CPU, and notes whether the
// paint covered all of it.
struct PaintTimer : juce::CachedComponentImage
{
    struct Sample
    {
        double ms;
        bool full;
    };

    explicit PaintTimer (juce::Component& c) : owner (c) { samples.reserve (8192); }

    // JUCE calls this in place of the owner's normal painting. Calling paintEntireComponent
    // directly draws the owner and its children without coming back through the cached image,
    // which would recurse.
    void paint (juce::Graphics& g) override
    {
        const bool full = g.getClipBounds().contains (owner.getLocalBounds());
        const double start = threadCpuSeconds();
        owner.paintEntireComponent (g, false);
        samples.push_back ({ 1000.0 * (threadCpuSeconds() - start), full });
    }

    // Returning true lets a repaint carry on to the window; false would tell JUCE that the cache
    // had dealt with it, and no paint would follow.
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    juce::Component& owner;
    std::vector<Sample> samples;
};

// Takes a copy, so sorting leaves the caller's samples in time order. The rank is rounded to the
// nearest: 20 values at 0.95 give 18.05 + 0.5, cut to index 18, while p = 0 gives the least and p
// = 1 the greatest.
double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[(size_t)std::min ((double)values.size() - 1.0, p * (double)(values.size() - 1) + 0.5)];
}

double mean (const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / (double)values.size();
}

// With TALVANE_BENCH_MARKS set, prints the monotonic clock (as `perf record
// -k CLOCK_MONOTONIC` stamps its samples) around each settling, so a profile
// can be cut to the paints on taking a size.
void markTime (const char* what, juce::Rectangle<int> size)
{
    if (std::getenv ("TALVANE_BENCH_MARKS") == nullptr)
        return;
    timespec t{};
    clock_gettime (CLOCK_MONOTONIC, &t);
    std::fprintf (stderr, "@mark %s %dx%d %ld.%09ld\n", what, size.getWidth(), size.getHeight(), (long)t.tv_sec,
                  t.tv_nsec);
}

PaintCost measureAtSize (juce::AudioProcessor& processor, juce::AudioProcessorEditor& editor, PaintTimer& timer,
                         juce::Rectangle<int> size, const BenchTiming& timing)
{
    PaintCost cost;
    timer.samples.clear();
    markTime ("take", size);
    const double settleStart = threadCpuSeconds();
    // At the default size this changes nothing, as the editor already has it; the samples then
    // come from the window having just been opened. At the largest size they come from the resize.
    editor.setSize (size.getWidth(), size.getHeight());
    test::runMessagesFor (2.0); // mapped, painted, revealed
    markTime ("settled", size);
    cost.settleCpuMs = 1000.0 * (threadCpuSeconds() - settleStart);

    std::vector<double> settling;
    for (const auto& s : timer.samples)
        settling.push_back (s.ms);
    // Samples are in the order painted, so the front one is the first paint at this size.
    cost.settleFirstMs = settling.empty() ? 0.0 : settling.front();
    cost.settleWorstMs = percentile (settling, 1.0);
    cost.width = editor.getWidth();
    cost.height = editor.getHeight();

    AudioFeeder feeder (processor, kFeedRate, kFeedBlock);
    feeder.start();
    test::runMessagesFor (1.0); // meters and displays come up
    // Drops the paints made while the displays were coming up, so that frames and CPU time cover
    // the same stretch.
    timer.samples.clear();
    const double cpuStart = threadCpuSeconds();
    const double wall = test::runMessagesFor (timing.frames).wallSeconds;
    const double cpu = threadCpuSeconds() - cpuStart;
    feeder.stop();

    std::vector<double> frames;
    for (const auto& s : timer.samples)
        frames.push_back (s.ms);
    cost.frames = (int)frames.size();
    // Divides by the time the loop really ran, not the time asked for: 150 paints in 5 s make 30
    // per second.
    cost.framesPerSecond = (double)frames.size() / wall;
    cost.messageThreadShare = 100.0 * cpu / wall;
    cost.medianMs = percentile (frames, 0.5);
    cost.meanMs = mean (frames);
    cost.p95Ms = percentile (frames, 0.95);
    cost.worstMs = percentile (frames, 1.0);

    // The whole window painted anew, as after a resize or an expose.
    test::runMessagesFor (0.5);
    timer.samples.clear();
    // repaint() only marks the area dirty, and JUCE paints it later from the message loop. Running
    // messages after each call gives it a paint of its own; without that the 20 calls would merge.
    for (int i = 0; i < 20; ++i)
    {
        editor.repaint();
        test::runMessagesFor (0.1);
    }
    std::vector<double> full;
    // A small repaint by some child may fall in between; counting it would pull the least and the
    // mean down.
    for (const auto& s : timer.samples)
        if (s.full)
            full.push_back (s.ms);
    cost.fullLeastMs = percentile (full, 0.0);
    cost.fullMeanMs = mean (full);
    cost.fullWorstMs = percentile (full, 1.0);
    return cost;
}

struct EmptyContent : juce::Component
{
    EmptyContent() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

// Returns 0 if no paint arrived within the half second after the resize.
double emptyFirstPaintMs (juce::Rectangle<int> from, juce::Rectangle<int> to)
{
    EmptyContent content;
    content.setSize (from.getWidth(), from.getHeight());
    auto* timer = new PaintTimer (content);
    content.setCachedComponentImage (timer);
    double first = 0.0;
    {
        // The window holds a reference to the content and detaches it in its destructor, so it
        // lives in an inner scope and goes first.
        BenchWindow window (content);
        test::runMessagesFor (0.5);
        timer->samples.clear();
        // BenchWindow follows its child's bounds, so resizing the content resizes the desktop
        // window too.
        content.setSize (to.getWidth(), to.getHeight());
        test::runMessagesFor (0.5);
        if (!timer->samples.empty())
            first = timer->samples.front().ms;
        // This deletes the timer, so its samples have to be read before.
        content.setCachedComponentImage (nullptr);
    }
    test::runMessagesFor (0.1);
    return first;
}
} // namespace

// An editor that has no constrainer or can't be resized counts its present size as its largest.
// Otherwise the constrainer's maximum is passed through its own checks as if dragged by the bottom
// right corner, which applies a fixed aspect ratio: maxima of 2000 x 1500 with a ratio of 2 give
// 2000 x 1000.
juce::Rectangle<int> largestEditorSize (juce::AudioProcessorEditor& editor)
{
    auto* constrainer = editor.getConstrainer();
    if (constrainer == nullptr || !editor.isResizable())
        return editor.getLocalBounds();
    juce::Rectangle<int> bounds (0, 0, constrainer->getMaximumWidth(), constrainer->getMaximumHeight());
    constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
    return bounds.withZeroOrigin();
}

FrameFigures runFrameCost (const ProductFactory& product, const BenchTiming& timing)
{
    FrameFigures figures;
    test::tolerateXErrors();
    auto processor = product.create();
    processor->prepareToPlay (kFeedRate, kFeedBlock);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    if (editor == nullptr)
    {
        figures.error = "no editor";
        return figures;
    }
    // Both sizes are read before any measuring, since the largest round leaves the editor resized.
    const auto defaultSize = editor->getLocalBounds();
    const auto largest = largestEditorSize (*editor);

    auto* timer = new PaintTimer (*editor);
    editor->setCachedComponentImage (timer); // owned by the editor from here
    {
        BenchWindow window (*editor);
        figures.atDefault = measureAtSize (*processor, *editor, *timer, defaultSize, timing);
        figures.atLargest = measureAtSize (*processor, *editor, *timer, largest, timing);
        // Deletes the timer while the editor it refers to still exists; the pointer must not be
        // used after this.
        editor->setCachedComponentImage (nullptr);
    }
    editor.reset();
    test::runMessagesFor (0.1);
    processor->releaseResources();
    // Runs once the editor is gone and the processor released, so neither adds work to the empty
    // window's paint.
    figures.emptyFirstMs = emptyFirstPaintMs (defaultSize, largest);
    figures.ok = true;
    return figures;
}
} // namespace talvane::bench
