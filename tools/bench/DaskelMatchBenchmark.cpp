// Cost of the vocal chain's reference match: measuring 3-minute references
// (mono and stereo, 44.1 and 96 kHz, read whole and from 16 excerpts), one
// refit (MATCH only, and with the chain rendered), one LEARN measurement
// (take and heard output of a 12 s capture), and the block process at
// 48 kHz in 512-sample blocks with and without a capture running (counter
// "realtime": audio seconds per processing second). Run by hand:
//   DaskelMatchBenchmark --benchmark_repetitions=3

#include "products/daskel/DaskelAudioProcessor.h"
#include "products/daskel/analysis/AnalysisEngine.h"
#include "products/daskel/analysis/VoiceMeasure.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>

namespace
{
using daskel::analysis::AnalysisEngine;

std::vector<float> sung (double fs, double seconds)
{
    static const int notes[] = { 57, 60, 62, 64, 65, 67, 64, 62 };
    std::vector<float> x ((size_t)(seconds * fs), 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double)i / fs, within = std::fmod (t, 0.75);
        if (within >= 0.6)
            continue;
        const double f0 = 440.0 * std::pow (2.0, (notes[(int)(t / 0.75) % 8] - 69) / 12.0);
        double v = 0.0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin (2.0 * juce::MathConstants<double>::pi * k * f0 * within) / k;
        // Ramps both ends of the note over 10 ms: 5 ms in, the gain is 0.005 / 0.01 = 0.5. A note
        // starts at zero phase but can end anywhere in a cycle, where a hard cut would click.
        x[i] = (float)(0.12 * v * std::min (1.0, std::min (within, 0.6 - within) / 0.01));
    }
    return x;
}

// The static fixes one name for the whole run. createTempFile only picks an unused name;
// reference() creates the directory, and main deletes it after the benchmarks.
const juce::File& benchFolder()
{
    static const juce::File folder = juce::File::createTempFile ("daskel-bench");
    return folder;
}

// 3-minute 16-bit WAV references, written once into a temp folder.
juce::File reference (double fs, int channels)
{
    const auto& folder = benchFolder();
    static std::map<std::pair<int, int>, juce::File> files;
    // Whole-number rates survive the cast, so rate and channel count identify a file. The cache
    // matters because the library may call a benchmark function several times while it settles the
    // iteration count.
    const auto key = std::make_pair ((int)fs, channels);
    if (files.count (key) == 0)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (juce::String ((int)fs) + "_" + juce::String (channels) + ".wav");
        const auto mono = sung (fs, 180.0);
        juce::AudioBuffer<float> buffer (channels, (int)mono.size());
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, mono.data(), (int)mono.size());
        juce::WavAudioFormat wav;
        if (auto stream = file.createOutputStream())
            if (std::unique_ptr<juce::AudioFormatWriter> writer{
                    wav.createWriterFor (stream.get(), fs, (unsigned)channels, 16, {}, 0) })
            {
                // The writer owns the stream once it has been created, so the unique_ptr must let
                // go or the stream would be deleted twice. The writer's destructor completes the
                // file at the end of this scope, before anything reads it.
                stream.release();
                writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
            }
        files[key] = file;
    }
    return files[key];
}

// The file is fetched ahead of the loop, so synthesis and writing stay out of the timing, while
// reading it is timed. At 44.1 kHz a reference has 7938000 samples per channel, more than 2^22 =
// 4194304, so excerpts are shorter than the file at both rates.
void measureReference (benchmark::State& state, double fs, int channels, bool excerpted)
{
    const auto file = reference (fs, channels);
    // Whole: a cap above the file; excerpted: 16 excerpts of 2^22 samples in all.
    const juce::int64 cap = excerpted ? (juce::int64)4 * channels * (1 << 22) : (juce::int64)1 << 34;
    for (auto _ : state)
    {
        const auto result = AnalysisEngine::readAndMeasure (file, false, {}, cap);
        if (result.status != 0)
            state.SkipWithError ("not measured");
    }
}

// A fixed profile with a level tonal curve, so refit timings do not depend on a measurement.
daskel::analysis::Profile benchTarget()
{
    daskel::analysis::Profile p;
    p.confidence = 0.9f;
    p.tonalDb.fill (20.0f);
    p.density = 0.5f;
    p.noteSeconds = 5.0f;
    return p;
}

void refit (benchmark::State& state, bool render)
{
    DaskelAudioProcessor p;
    auto take = benchTarget();
    take.confidence = 0.8f;
    // Sets the take apart from the target in one band, so the two profiles handed over are not the
    // same curve.
    take.tonalDb[3] += 3.0f;
    p.onProfilesMeasured (benchTarget(), take, 0);
    float amount = 50.0f;
    for (auto _ : state)
    {
        // Marks the stored response as out of date, so the refit has to render the chain again.
        // Without this, later passes could reuse the first render.
        if (render)
            p.chainResponse.valid = false;
        // Alternates 80 and 50, so consecutive refits never see the same amount. The division by
        // 150 below turns them into normalised values of about 0.533 and 0.333.
        amount = amount == 50.0f ? 80.0f : 50.0f;
        state.PauseTiming();
        p.parameters.getParameter ("matchAmount")->setValueNotifyingHost (amount / 150.0f);
        // Clears any request the parameter change may have raised, leaving the direct call below
        // as the refit being timed.
        p.refitPending.store (false);
        state.ResumeTiming();
        p.refit();
    }
}

void learnMeasurement (benchmark::State& state)
{
    const auto take = sung (48000.0, 12.0);
    juce::AudioBuffer<float> buffer (1, (int)take.size());
    buffer.copyFrom (0, 0, take.data(), (int)take.size());
    for (auto _ : state)
    {
        // An iteration is both measurements together, so its time is about twice that of one.
        // DoNotOptimize keeps the compiler from dropping results nobody reads.
        benchmark::DoNotOptimize (daskel::analysis::measureVoice (buffer, 48000.0, 2, {}));
        benchmark::DoNotOptimize (daskel::analysis::measureVoice (buffer, 48000.0, 2, {}));
    }
}

void blockProcess (benchmark::State& state, bool capturing)
{
    DaskelAudioProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    const auto voice = sung (48000.0, 5.0);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        if (capturing)
        {
            state.PauseTiming();
            p.startVoiceCapture(); // 5 s of voice never completes a capture
            state.ResumeTiming();
        }
        // Takes full blocks only, so no copy runs past the end: 240000 samples give 468 blocks.
        for (size_t start = 0; start + 512 <= voice.size(); start += 512)
        {
            // The block is refilled each time because processBlock works in place and leaves its
            // output there.
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, voice.data() + start, 512);
            p.processBlock (block, midi);
        }
        audioSeconds += 5.0;
    }
    // Ends a capture still running from the last pass before the processor is destroyed.
    p.voiceCapture.cancel();
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE (measureReference, mono44k_whole, 44100.0, 1, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, mono44k_excerpts, 44100.0, 1, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, stereo44k_whole, 44100.0, 2, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, stereo44k_excerpts, 44100.0, 2, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, mono96k_whole, 96000.0, 1, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, mono96k_excerpts, 96000.0, 1, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, stereo96k_whole, 96000.0, 2, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (measureReference, stereo96k_excerpts, 96000.0, 2, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (refit, matchOnly, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (refit, withRender, true)->Unit (benchmark::kMillisecond);
BENCHMARK (learnMeasurement)->Unit (benchmark::kMillisecond);
// With UseRealTime, wall time rather than CPU time sets the iteration count and divides the
// "realtime" counter.
BENCHMARK_CAPTURE (blockProcess, idle, false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (blockProcess, capturing, true)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    // Must outlive the benchmarks, which construct processors that rely on JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Waits until all benchmarks have run, since they share the cached references.
    benchFolder().deleteRecursively();
    return 0;
}
