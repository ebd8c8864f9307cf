#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace reverbbench
{
// The reverb engine as the baseline commit built it, compiled from that
// commit's sources under other namespaces so it links beside today's (tests
// and benchmarks compare against it). Takes the parameter record as its raw
// values, in parameter order.
class BaselineReverb
{
public:
    BaselineReverb();
    ~BaselineReverb();

    void prepare (double sampleRate, int maxBlockSize);
    void process (juce::AudioBuffer<float>& buffer, const float* values, int numValues, double hostBpm);

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};
} // namespace reverbbench
