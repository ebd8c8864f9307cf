// Cost of the reverb as a realtime factor: seconds of stereo audio processed per second of CPU. "Units" runs the
// early reflections and the late unit a space uses, as the engine drives them, in 64-sample blocks; "Engine" runs
// the whole engine at 48 kHz in 64- and 256-sample blocks, today's and the baseline commit's side by side (a table
// at the end). The worst case changes decay and the band ratios every block, so every block refits.
//
// For figures worth comparing on a busy machine:
//   ReverbBenchmark --benchmark_filter=engine --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "products/cavorn/CavornParameters.h"
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/reverb/Plate.h"
#include "shared/dsp/reverb/ReverbEngine.h"
#include "tools/bench/SideBySideReporter.h"

#if TALVANE_HAS_BASELINE_REVERB
#include "tests/support/BaselineReverb.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace cavorn::dsp;

namespace
{
constexpr int kBlock = 64;
constexpr int kRates[] = { 44100, 48000, 96000 };
constexpr double kEngineRate = 48000.0;
using cavorn::kSpaceNames;

float noise (uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return (float)(state >> 8) / 8388608.0f - 1.0f;
}

/** Decay and band ratios of block n; in the worst case they move by a few percent every block. */
void decaySettings (int block, bool worstCase, float& decay, float ratios[6])
{
    const float wobble = worstCase ? (float)(block % 2) * 0.05f : 0.0f;
    decay = 2.5f * (1.0f + wobble);
    const float base[6] = { 1.4f, 1.2f, 1.0f, 0.85f, 0.6f, 0.4f };
    for (int k = 0; k < 6; ++k)
        ratios[k] = base[k] * (1.0f + (k % 2 == 0 ? wobble : -wobble));
}

struct SpaceUnits
{
    std::unique_ptr<FdnTank> tank = std::make_unique<FdnTank>();
    std::unique_ptr<Plate> plate = std::make_unique<Plate>();
    std::unique_ptr<NonlinMultitap> nonlin = std::make_unique<NonlinMultitap>();
    std::unique_ptr<EarlyReflections> early = std::make_unique<EarlyReflections>();
    int space = 0;

    SpaceUnits (double rate, int spaceIndex) : space (spaceIndex)
    {
        tank->prepare (rate);
        tank->configure (space);
        plate->prepare (rate);
        nonlin->prepare (rate);
        early->prepare (rate);
        early->update (space, 1.0f);
        early->snapTapDelays();
    }

    void setParameters (int block, bool worstCase)
    {
        float decay, ratios[6];
        decaySettings (block, worstCase, decay, ratios);

        LateSettings s;
        for (int k = 0; k < 6; ++k)
            s.bandTimes[k] = std::clamp (decay * ratios[k], 0.05f, 240.0f);
        s.bloom = 0.5f;
        s.isCavorn = space == 7;
        s.cavornBloom = 0.25f;
        s.cavornDecay = 0.4f;

        early->update (space, 1.0f);

        if (space == 2)
        {
            PlateSettings p;
            std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (p.bandTimes));
            plate->setParameters (p);
        }
        else if (space == 6)
        {
            nonlin->setDiffusion (0.45f + 0.3f * 0.75f);
            nonlin->setShape (std::clamp (decay, 0.06f, 1.2f), 0.0f);
        }
        else
        {
            tank->setParameters (s);
        }
    }

    void process (const float* inL, const float* inR, float* outL, float* outR)
    {
        float lateL[kBlock], lateR[kBlock];
        early->process (inL, inR, outL, outR, kBlock);
        if (space == 2)
            plate->process (inL, inR, lateL, lateR, kBlock);
        else if (space == 6)
            nonlin->process (inL, inR, lateL, lateR, kBlock);
        else
            tank->process (inL, inR, lateL, lateR, kBlock);
        for (int n = 0; n < kBlock; ++n)
        {
            outL[n] += lateL[n];
            outR[n] += lateR[n];
        }
    }
};

void setRealtimeFactor (benchmark::State& state, double rate)
{
    state.counters["realtime"] =
        benchmark::Counter ((double)state.iterations() * kBlock / rate, benchmark::Counter::kIsRate);
}

void unitsBenchmark (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const auto rate = (double)state.range (1);
    const bool worstCase = state.range (2) != 0;
    state.SetLabel (std::string (kSpaceNames[space]) + (worstCase ? " worst" : ""));

    SpaceUnits units (rate, space);
    std::vector<float> inL (kBlock), inR (kBlock), outL (kBlock), outR (kBlock);
    uint32_t seed = 1;
    int block = 0;

    for (auto _ : state)
    {
        for (int n = 0; n < kBlock; ++n)
        {
            inL[(size_t)n] = 0.1f * noise (seed);
            inR[(size_t)n] = 0.1f * noise (seed);
        }

        units.setParameters (block++, worstCase);
        units.process (inL.data(), inR.data(), outL.data(), outR.data());
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
    }

    setRealtimeFactor (state, rate);
}

/** Parameters of the whole engine: the table's defaults, this space, and decay and band ratios of block n. */
struct EngineParams
{
    ReverbParams params;

    explicit EngineParams (int space)
    {
        const auto& table = cavorn::parameterTable();
        for (int i = 0; i < table.size(); ++i)
            params.values[(size_t)i] = table[i].defaultValue;
        params[ReverbParam::space] = (float)space;
    }

    void atBlock (int block, bool worstCase)
    {
        float ratios[numDecayBands];
        decaySettings (block, worstCase, params[ReverbParam::decay], ratios);
        for (int k = 0; k < numDecayBands; ++k)
            params[decayBandParam (k)] = ratios[k];
    }
};

/** Today's engine or the baseline's, block by block on noise; "realtime" counts seconds of audio per CPU second. */
template <typename Engine, typename Process>
void runEngine (benchmark::State& state, Engine& engine, Process&& process, const char* which)
{
    const int space = (int)state.range (0);
    const int block = (int)state.range (1);
    const bool worstCase = state.range (2) != 0;
    state.SetLabel (std::string (kSpaceNames[space]) + " " + std::to_string (block) + (worstCase ? " worst" : "") +
                    "|" + which);

    engine.prepare (kEngineRate, block);
    juce::AudioBuffer<float> buffer (2, block);
    EngineParams p (space);
    uint32_t seed = 1;
    int index = 0;

    const auto step = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < block; ++n)
                buffer.setSample (ch, n, 0.1f * noise (seed));

        p.atBlock (index++, worstCase);
        process (engine, buffer, p.params);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    };

    // Past the first pass through the longest line, where reads still reach the cleared part.
    for (int n = 0; n < (int)(2.0 * kEngineRate); n += block)
        step();

    for (auto _ : state)
        step();

    state.counters["realtime"] =
        benchmark::Counter ((double)state.iterations() * block / kEngineRate, benchmark::Counter::kIsRate);
}

void engineBenchmark (benchmark::State& state)
{
    if (state.range (3) == 0)
    {
#if TALVANE_HAS_BASELINE_REVERB
        auto engine = std::make_unique<reverbbench::BaselineReverb>();
        runEngine (
            state, *engine,
            [] (auto& e, auto& buffer, const ReverbParams& p)
            { e.process (buffer, p.values.data(), (int)p.values.size(), p.hostBpm); },
            "old");
#else
        state.SkipWithError ("no baseline built");
#endif
        return;
    }

    auto engine = std::make_unique<ReverbEngine>();
    runEngine (
        state, *engine, [] (auto& e, auto& buffer, const ReverbParams& p) { e.process (buffer, p); }, "new");
}

/** One block right after a space change: the tank is reconfigured (and so cleared) and every line is fitted at
    once, forced; steep band ratios make the constrained fits run. */
void spaceChangeBenchmark (benchmark::State& state)
{
    const auto rate = (double)state.range (0);
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (rate);

    LateSettings s;
    const float steep[6] = { 4.0f, 4.0f, 1.0f, 0.25f, 0.25f, 0.25f };
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = 0.8f * steep[k];

    std::vector<float> inL (kBlock), silence (kBlock), out (kBlock), outR (kBlock);
    int space = 0;

    for (auto _ : state)
    {
        space = space == 5 ? 0 : 5;
        tank->configure (space);
        tank->setParameters (s);
        std::fill (inL.begin(), inL.end(), 0.0f);
        inL[0] = 1.0f;
        tank->process (inL.data(), silence.data(), out.data(), outR.data(), kBlock);
        benchmark::DoNotOptimize (out.data());
    }

    state.counters["constrainedFits"] = (double)tank->constrainedFits / (double)state.iterations();
}

void spaceArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "space", "rate", "worst" });
    for (int space = 0; space < 8; ++space)
        for (int rate : kRates)
            for (int worst = 0; worst < 2; ++worst)
                b->Args ({ space, rate, worst });
    b->MinTime (0.2);
}
} // namespace

BENCHMARK (unitsBenchmark)->Apply (spaceArguments);
BENCHMARK (engineBenchmark)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 256 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "space", "block", "worst", "new" })
    ->MinTime (0.2);
BENCHMARK (spaceChangeBenchmark)->ArgName ("rate")->Arg (48000)->Arg (192000)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return reverbbench::runSideBySide (argc, argv);
}
