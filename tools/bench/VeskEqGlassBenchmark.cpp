// Paint cost of the EQ in the glass in a 1920-wide window (scale 1.5, the
// display 792 px square): the whole display with every band away from 0 dB,
// and the response alone at the curve's points. Run by hand:
//   VeskEqGlassBenchmark --benchmark_repetitions=5

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/GlassEq.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The order matters in integer arithmetic: 528 * 1920 / 1280 is exactly 792, while 1920 / 1280
// taken first would give 1.
constexpr int kSide = 528 * 1920 / 1280;

// The glass takes a reference to the processor while it is being initialised, so the processor has
// to stay the first member. It is then also destroyed last.
struct EqBench
{
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    vesk::ui::glass::GlassEq eq{ *processor };

    EqBench()
    {
        processor->setRateAndBufferSizeDetails (48000.0, 256);
        // Only the first entry names the pair type, and the braced entries after it are converted
        // to that type.
        for (const auto& [id, value] : { std::pair<const char*, float>{ "fxEqOn", 1.0f },
                                         { "eqLowGain", 6.0f },
                                         { "eqMidGain", -7.5f },
                                         { "eqMidFreq", 1400.0f },
                                         { "eqHighGain", 3.0f },
                                         { "eqTilt", 0.2f } })
        {
            // The table holds plain values such as 1400 for the frequency, but
            // setValueNotifyingHost takes the 0 to 1 range, hence the conversion.
            auto* p = processor->parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
        eq.setBounds (0, 0, kSide, kSide);
    }
};

void eqPaint (benchmark::State& state)
{
    EqBench b;
    juce::Image image (juce::Image::ARGB, kSide, kSide, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        b.eq.paintEntireComponent (g, false);
    }
}

void eqCurvePoints (benchmark::State& state)
{
    EqBench b;
    // This gives one step per 3 px of the lens's diameter: a radius of 300 would give 200 steps.
    // Below a radius of 144 the minimum of 96 applies.
    const int n = std::max (96, juce::roundToInt (2.0f * b.eq.lensRadius() / 3.0f));
    double sum = 0.0;
    for (auto _ : state)
    {
        // The points are spaced evenly in pitch from 30 Hz at k = 0 to 18000 Hz at k = n, with
        // about 735 Hz halfway. Both ends count, so one iteration evaluates n + 1 points.
        for (int k = 0; k <= n; ++k)
            sum += b.eq.responseDb (30.0 * std::pow (600.0, (double)k / n));
        // Using the sum keeps the compiler from dropping the response calls as dead code.
        benchmark::DoNotOptimize (sum);
    }
}
} // namespace

BENCHMARK (eqPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (eqCurvePoints)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The glass is a JUCE component, so the GUI side of JUCE must be up before the first benchmark
    // builds one.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
