/*
 * Loads a built VST3 into the test host at a fixed rate, then times it on noise. The caller loads
 * first, sets parameters on the returned instance and passes it on for timing, which expects it to
 * be prepared already. A failed load marks the benchmark skipped and returns null, so callers must
 * check before going on.
 */
#include "tools/hostbench/HostedRun.h"

namespace talvane::bench
{
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (benchmark::State& state, test::PluginHost& host,
                                                         const char* binaryFolder, int blockSize)
{
    juce::String error;
    auto plugin = host.load (test::bundleFromBinaryFolder (juce::File (binaryFolder)), kRate, blockSize, error);
    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepareToPlay (kRate, blockSize);
    return plugin;
}

void runHosted (benchmark::State& state, juce::AudioPluginInstance& plugin, int blockSize, const char* label,
                const std::function<void()>& beforeEachBlock)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    // Settling and timed blocks share this path, so automation runs just before processing in
    // both.
    const auto block = [&]
    {
        if (beforeEachBlock)
            beforeEachBlock();
        plugin.processBlock (buffer, midi);
    };

    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);
        block();
    }

    juce::AudioBuffer<float> input (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        // processBlock writes its output over the buffer, so each iteration starts from the same
        // noise again; otherwise the plug-in would be fed its own output.
        buffer.makeCopyOf (input, true);
        block();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    state.SetLabel (label);
    // For example, 480000 timed samples are 10 seconds of audio; done in 0.1 seconds, they report
    // 100.
    state.counters["realtime"] = benchmark::Counter ((double)samples / kRate, benchmark::Counter::kIsRate);
}
} // namespace talvane::bench
