/*
 * Measures what an editor's components cost to paint and how often they ask for it, first at rest
 * and then with audio running. hookTree puts a CountingImage on components below the editor, each
 * writing through a reference to a Tally of its own, and report prints the tallies as rates and
 * clears them. The hooks go in after the window has settled, and they have to come out before the
 * tallies are destroyed.
 */
#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/BenchWindow.h"
#include "tools/editorbench/CpuClock.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "tests/support/MessagePump.h"
#include "tests/support/XErrors.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace talvane::bench
{
namespace
{
struct Tally
{
    juce::String name;
    int paints = 0;
    double ms = 0.0; // this component and what it holds
    // Bounding box of the clip areas, in the component's own coordinates: 10 x 10 paints at 0,0
    // and at 90,90 show as 100 x 100.
    juce::Rectangle<int> painted;
    int repaints = 0; // asked for by this component or one it holds
    juce::Rectangle<int> asked;
};

// Counts one component's paints (its children's included in the time).
struct CountingImage : juce::CachedComponentImage
{
    CountingImage (juce::Component& c, Tally& t) : owner (c), tally (t) {}

    void paint (juce::Graphics& g) override
    {
        const double start = threadCpuSeconds();
        tally.painted = tally.painted.getUnion (g.getClipBounds());
        // Draws the component and its children as JUCE does without a cached image. A hooked child
        // runs its own CountingImage inside this call, so the times nest and must not be added up.
        owner.paintEntireComponent (g, false);
        tally.ms += 1000.0 * (threadCpuSeconds() - start);
        ++tally.paints;
    }

    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++tally.repaints;
        tally.asked = tally.asked.getUnion (area);
        // True lets the request travel on to the parent, whose hook counts it too; on false JUCE
        // would drop it and the area would not be redrawn.
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    Tally& tally;
};

juce::String typeName (const juce::Component& c)
{
    int status = 0;
    char* plain = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
    juce::String name (status == 0 && plain != nullptr ? plain : typeid (c).name());
    // The demangled name is allocated with malloc, so it is released with free, which accepts the
    // null of a failed call.
    std::free (plain);
    if (c.getName().isNotEmpty())
        name << " \"" << c.getName() << "\"";
    return name;
}

void hookTree (juce::Component& c, std::vector<std::unique_ptr<Tally>>& tallies,
               std::vector<juce::Component::SafePointer<juce::Component>>& hooked)
{
    for (auto* child : c.getChildren())
    {
        // A component that already has a cached image keeps it, since setting another would delete
        // it; its children are still visited.
        if (child->getCachedComponentImage() == nullptr)
        {
            tallies.push_back (std::make_unique<Tally>());
            tallies.back()->name = typeName (*child) + " @" + child->getBounds().toString();
            // The component takes ownership of the image. The Tally sits behind a unique_ptr, so
            // its address holds while the vector grows.
            child->setCachedComponentImage (new CountingImage (*child, *tallies.back()));
            hooked.emplace_back (child);
        }
        hookTree (*child, tallies, hooked);
    }
}

void report (const char* title, std::vector<std::unique_ptr<Tally>>& tallies, double seconds)
{
    std::printf ("  %s, per second:\n", title);
    std::vector<Tally*> sorted;
    for (auto& t : tallies)
        if (t->paints > 0 || t->repaints > 0)
            sorted.push_back (t.get());
    std::sort (sorted.begin(), sorted.end(), [] (auto* a, auto* b) { return a->ms > b->ms; });
    if (sorted.empty())
        std::printf ("    nothing painted\n");
    for (auto* t : sorted)
        std::printf ("    %7.1f paints %8.3f ms  area %s | %6.1f repaints asked, area %s | %s\n", t->paints / seconds,
                     t->ms / seconds, t->painted.toString().toRawUTF8(), t->repaints / seconds,
                     t->asked.toString().toRawUTF8(), t->name.toRawUTF8());
    // Cleared in place, keeping the name, because the hooks still refer to these objects.
    for (auto& t : tallies)
        *t = Tally{ t->name };
}
} // namespace

void runPaintCensus (const ProductFactory& product, const BenchTiming& timing, bool largest)
{
    test::tolerateXErrors();
    auto processor = product.create();
    processor->prepareToPlay (kFeedRate, kFeedBlock);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    if (editor == nullptr)
        return;
    if (largest)
    {
        const auto size = largestEditorSize (*editor);
        editor->setSize (size.getWidth(), size.getHeight());
    }

    std::vector<std::unique_ptr<Tally>> tallies;
    std::vector<juce::Component::SafePointer<juce::Component>> hooked;
    {
        BenchWindow window (*editor);
        test::runMessagesFor (3.0); // revealed and settled
        hookTree (*editor, tallies, hooked);
        std::printf ("%s: %zu components counted (%d x %d)\n", product.name, hooked.size(), editor->getWidth(),
                     editor->getHeight());

        double cpu = threadCpuSeconds();
        auto run = test::runMessagesFor (timing.idle);
        std::printf ("  idle: message thread %.2f %% of a core, %d dispatches/s\n",
                     100.0 * (threadCpuSeconds() - cpu) / run.wallSeconds, (int)(run.dispatches / run.wallSeconds));
        report ("idle", tallies, run.wallSeconds);

        AudioFeeder feeder (*processor, kFeedRate, kFeedBlock);
        feeder.start();
        test::runMessagesFor (1.0);
        // Drops the paints of the first second of playing, so that start-up work stays out of the
        // rates.
        for (auto& t : tallies)
            *t = Tally{ t->name };
        cpu = threadCpuSeconds();
        run = test::runMessagesFor (timing.playing);
        std::printf ("  playing: message thread %.2f %% of a core, %d dispatches/s\n",
                     100.0 * (threadCpuSeconds() - cpu) / run.wallSeconds, (int)(run.dispatches / run.wallSeconds));
        feeder.stop();
        report ("playing", tallies, run.wallSeconds);

        // Components deleted since they were hooked have turned null here; the others give up
        // their hooks while the tallies still exist.
        for (auto& c : hooked)
            if (c != nullptr)
                c->setCachedComponentImage (nullptr);
    }
    // The window is gone by now, and the editor has to go before the processor that made it.
    editor.reset();
    test::runMessagesFor (0.1);
}
} // namespace talvane::bench
