// Speed of the compressor's row table built from a history stroke: a noisy
// line stroked across a wide strip, many points to a row.
#include "products/gendle/ui/RowTable.h"

#include <benchmark/benchmark.h>

namespace
{
juce::Path historyStroke()
{
    juce::Path curve;
    juce::Random random (11);
    float y = 40.0f;
    curve.startNewSubPath (3.0f, y);
    for (int i = 1; i < 500; ++i)
    {
        y = juce::jlimit (20.0f, 60.0f, y + (random.nextFloat() - 0.5f) * 6.0f);
        curve.lineTo ((float)i * 2.0f + 3.0f, y);
    }
    juce::Path stroke;
    juce::PathStrokeType (1.5f, juce::PathStrokeType::curved).createStrokedPath (stroke, curve);
    return stroke;
}

void buildHistoryStroke (benchmark::State& state)
{
    const auto path = historyStroke();
    const juce::Rectangle<int> area (0, 12, 1004, 84);
    compui::displayfills::RowTable table;
    for (auto _ : state)
    {
        table.build (area, path, {});
        benchmark::DoNotOptimize (table);
    }
}
BENCHMARK (buildHistoryStroke);
} // namespace

BENCHMARK_MAIN();
