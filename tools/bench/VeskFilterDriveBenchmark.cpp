// The Filter and Drive pages' per-change and per-frame work: the filter
// glass measuring both filters after a parameter change (SVF beside the
// Ladder, and two 64-mode Glass resonators), and the Drive page's frame
// advance with its heat estimate cached and with the drive moving every
// frame (the estimate rerun). No painting. Run by hand:
//   VeskFilterDriveBenchmark --benchmark_repetitions=5

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/GlassFilter.h"
#include "products/vesk/ui/pages/DrivePage.h"

#include <benchmark/benchmark.h>

namespace
{
std::unique_ptr<VeskAudioProcessor> makeProcessor()
{
    return std::unique_ptr<VeskAudioProcessor> (static_cast<VeskAudioProcessor*> (vesk::createProcessor()));
}

void setValue (VeskAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void filterGlassMeasure (benchmark::State& state, bool glassModels)
{
    auto processor = makeProcessor();
    setValue (*processor, "flt1Model", glassModels ? 4.0f : 0.0f);
    setValue (*processor, "flt2Model", glassModels ? 4.0f : 1.0f);
    setValue (*processor, "flt1GlassModes", 64.0f);
    setValue (*processor, "flt2GlassModes", 64.0f);
    vesk::ui::glass::GlassFilter glass (*processor);
    glass.setSize (792, 792);
    for (auto _ : state)
    {
        glass.markDirty();
        benchmark::DoNotOptimize (glass.response (1).front());
    }
}

void drivePageAdvance (benchmark::State& state, bool driveMoves)
{
    auto processor = makeProcessor();
    setValue (*processor, "drvOn", 1.0f);
    vesk::ui::pages::DrivePage page (*processor);
    page.setBounds (0, 0, 936, 594);
    page.setVisible (true);
    // The tree's value moves without the controls hearing of it: the frame's cost alone.
    auto* driveValue = processor->parameters.getRawParameterValue ("drvDrive");
    float drive = 12.0f;
    for (auto _ : state)
    {
        if (driveMoves)
        {
            drive = drive >= 30.0f ? 6.0f : drive + 0.1f;
            driveValue->store (drive);
        }
        benchmark::DoNotOptimize (page.advance (16.7f));
    }
}

BENCHMARK_CAPTURE (filterGlassMeasure, svfAndLadder, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (filterGlassMeasure, glass64Modes, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (drivePageAdvance, estimateCached, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (drivePageAdvance, driveMoving, true)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
