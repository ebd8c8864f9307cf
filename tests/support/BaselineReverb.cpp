// Compiled with the baseline commit's headers first on the include path and
// its namespaces renamed (see cmake/TalvaneBaseline.cmake).
#include "tests/support/BaselineReverb.h"

#include "shared/dsp/reverb/ReverbEngine.h"

#include <algorithm>

namespace reverbbench
{
struct BaselineReverb::Engine
{
    cavorn::dsp::ReverbEngine reverb;
    cavorn::dsp::ReverbParams params;
};

BaselineReverb::BaselineReverb() : engine (std::make_unique<Engine>()) {}

BaselineReverb::~BaselineReverb() = default;

void BaselineReverb::prepare (double sampleRate, int maxBlockSize)
{
    engine->reverb.prepare (sampleRate, maxBlockSize);
}

void BaselineReverb::process (juce::AudioBuffer<float>& buffer, const float* values, int numValues, double hostBpm)
{
    auto& p = engine->params;
    std::copy (values, values + std::min (numValues, (int)p.values.size()), p.values.begin());
    p.hostBpm = hostBpm;
    engine->reverb.process (buffer, p);
}
} // namespace reverbbench
