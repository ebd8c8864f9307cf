// Speed of the compressor's row table built from a history stroke (a noisy
// line stroked across a wide strip, many points to a row), and of the stroke's
// outline built by JUCE's stroker and by the display's own.
#include "products/gendle/ui/CurvedStroke.h"
#include "products/gendle/ui/RowTable.h"

#include <benchmark/benchmark.h>

namespace
{
juce::Path historyLine()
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
    return curve;
}

juce::Path historyStroke()
{
    juce::Path stroke;
    juce::PathStrokeType (1.5f, juce::PathStrokeType::curved).createStrokedPath (stroke, historyLine());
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

// The display's two strokes of one line, by JUCE's stroker (range 0) or by CurvedStroke (1).
void strokeHistoryLine (benchmark::State& state)
{
    const auto line = historyLine();
    compui::CurvedStroke stroke;
    juce::Path wide, thin;
    for (auto _ : state)
    {
        if (state.range (0) == 0)
            for (auto [width, dest] : { std::pair{ 4.0f, &wide }, { 1.2f, &thin } })
                juce::PathStrokeType (width, juce::PathStrokeType::curved).createStrokedPath (*dest, line);
        else
        {
            stroke.setLine (line, {}, 1.0f);
            stroke.outline (4.0f, wide);
            stroke.outline (1.2f, thin);
        }
        benchmark::DoNotOptimize (wide);
        benchmark::DoNotOptimize (thin);
    }
}
BENCHMARK (strokeHistoryLine)->Arg (0)->Arg (1);
} // namespace

BENCHMARK_MAIN();
