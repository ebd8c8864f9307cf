#pragma once

#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <functional>
#include <optional>
#include <vector>

namespace cavorn::test
{
// Sets a parameter to a real value the way the editor or a host would.
inline void setValue (CavornReverbAudioProcessor& p, const juce::String& id, float value)
{
    talvane::test::setValue (p.apvts, id, value);
}

inline float getValue (CavornReverbAudioProcessor& p, const juce::String& id)
{
    return talvane::test::getValue (p.apvts, id);
}

using talvane::test::blobOf;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::stateXml;
using talvane::test::storedValue;

using talvane::test::allValues;

inline juce::AudioBuffer<float> run (CavornReverbAudioProcessor& p, int numChannels, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& fill)
{
    return talvane::test::runBlocks (p, numChannels, numSamples, blockSize, fill);
}

inline float silence (int, int)
{
    return 0.0f;
}

// A play head that reports `bpm` as its tempo, or no tempo when empty.
struct TempoPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

// Records the order of parameter changes the host is told about.
struct ParameterLog : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};
} // namespace cavorn::test
