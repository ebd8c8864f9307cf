#pragma once

#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "tests/support/ProductTestHelpers.h"

#include <functional>
#include <optional>
#include <vector>

namespace cavorn::test
{
using namespace talvane::test; // set and read values, save and restore state

// The stored value of one PARAM child of a "PARAMETERS" element.
inline double storedValue (const juce::XmlElement& parameters, const juce::String& id)
{
    for (auto* child : parameters.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return -1.0e9;
}

// Every parameter's normalised value, in layout order.
inline std::vector<float> allValues (CavornReverbAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Runs `numSamples` samples through the processor in blocks, channel c of
// the input given by fill (c, index from the start). Returns the output.
inline juce::AudioBuffer<float> run (CavornReverbAudioProcessor& p, int numChannels, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& fill)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        block.setSize (numChannels, n, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, fill (c, start + i));

        p.processBlock (block, midi);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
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
