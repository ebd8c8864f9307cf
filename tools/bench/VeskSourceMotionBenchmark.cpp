// Cost of the Source and Motion pages' busiest operations at 1920 px wide:
// the wave glass recomputing its wave (a wavetable frame, the analog lane)
// and painting, the Source page switching oscillator and view, and the
// Motion page rebinding its eight depth knobs on a route-page change. Run by
// hand:
//   VeskSourceMotionBenchmark --benchmark_repetitions=5

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/pages/MotionPage.h"
#include "products/vesk/ui/pages/SourcePage.h"

#include <benchmark/benchmark.h>

namespace
{
// The pages sit on a plain coloured face, so no chassis artwork enters the timing.
struct Face : juce::Component, vesk::ui::frame::chassis::ChassisSource
{
    Face() { setSize (1920, 1290); }
    void paintChassis (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff141519)); }
};

struct Bench
{
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    Face face;

    // Takes the parameter's plain value, such as engine 1, and converts it to the 0 to 1 range the
    // setter expects.
    void set (const juce::String& id, float v)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
    // The page names its own area in design coordinates, and 1.5 scales that to the 1920 px face.
    // It is added first so that it has its parent when resized() runs.
    void mount (vesk::ui::frame::PagePlate& page)
    {
        face.addAndMakeVisible (page);
        page.setBounds (
            vesk::ui::layout::toLocal (page.glassBounds (vesk::ui::layout::face()), juce::Point<int>(), 1.5f));
    }
};

// Engine 0: a wavetable frame rendered and normalised; 1: the analog lane.
void waveRecompute (benchmark::State& state)
{
    Bench b;
    vesk::ui::pages::SourcePage page (*b.processor);
    b.mount (page);
    b.set ("osc1Engine", (float)state.range (0));
    auto& glass = page.waveGlass();
    // This overrides the size the page gave the glass while it was mounted, so it has to follow
    // mount(). It matches the 792 px image.
    glass.setBounds (0, 0, 792, 792);
    juce::Image image (juce::Image::ARGB, 792, 792, true);
    float position = 0.0f;
    for (auto _ : state)
    {
        // The position climbs by 0.1 and returns to 0 once it is above 0.9. It stays within 0 to 1
        // and differs from the last one, so the wave has to be computed again.
        position = position > 0.9f ? 0.0f : position + 0.1f;
        b.set (state.range (0) == 0 ? "osc1WtPos" : "osc1AnaShape", position);
        image.clear (image.getBounds());
        juce::Graphics g (image);
        glass.paintEntireComponent (g, false);
    }
}

void sourceSwitch (benchmark::State& state)
{
    Bench b;
    vesk::ui::pages::SourcePage page (*b.processor);
    b.mount (page);
    // Argument 0 measures the oscillator tabs and argument 1 the view words, with the same key
    // sequence.
    auto& tabs = state.range (0) == 0 ? page.oscillatorTabs() : page.viewWords();
    int i = 0;
    for (auto _ : state)
    {
        // The index runs 1, 2, 0: two right keys, then Home. The loop below steps back with the
        // left key if Home did not reach tab 0, so every third iteration ends there.
        i = (i + 1) % 3;
        tabs.keyPressed (juce::KeyPress (i == 0 ? juce::KeyPress::homeKey : juce::KeyPress::rightKey));
        if (i == 0)
            while (tabs.getSelected() != 0)
                tabs.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    }
}

void motionRebind (benchmark::State& state)
{
    Bench b;
    vesk::ui::pages::MotionPage page (*b.processor);
    b.mount (page);
    page.setView (2);
    auto& tabs = page.routePageTabs();
    for (auto _ : state)
    {
        // If each key moves one tab, five right keys lead from 0 to 5 and a single iteration then
        // makes all five steps back. That is 10 changes in 6 iterations, so the reported time
        // covers about 1.7 rebinds.
        if (tabs.getSelected() == 5)
            while (tabs.getSelected() != 0)
                tabs.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
        else
            tabs.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    }
}

BENCHMARK (waveRecompute)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (sourceSwitch)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (motionRebind)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // Pages and tabs are components, so JUCE's GUI must be running for as long as the benchmarks
    // do.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
