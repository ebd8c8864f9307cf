#pragma once

#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "tests/support/ProcessorState.h"

#include <functional>
#include <vector>

namespace brisund::test
{
using talvane::test::blobOf;
using talvane::test::blobXml;
using talvane::test::storedValue;

inline juce::MemoryBlock saveState (MultibandCompressAudioProcessor& p)
{
    return talvane::test::saveProcessorState (p);
}

inline void restoreState (MultibandCompressAudioProcessor& p, const juce::MemoryBlock& block)
{
    talvane::test::restoreProcessorState (p, block);
}

// Sets a parameter to a real value as the editor or a host's controls would.
inline void setValue (MultibandCompressAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float getValue (MultibandCompressAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

inline std::vector<float> allValues (MultibandCompressAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Runs numSamples through the processor in blocks; fill gives channel c's
// input at an index from the start. Returns the output.
inline juce::AudioBuffer<float> run (MultibandCompressAudioProcessor& p, int numChannels, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& fill, bool bypassed = false)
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

        if (bypassed)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
}

// A deterministic noise in -0.5..0.5, the same for a given channel and index.
inline float noise (int channel, int index)
{
    auto h = (uint32_t)(index * 747796405u + (uint32_t)channel * 2891336453u + 12345u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return (float)(h & 0xffffff) / (float)0x1000000 - 0.5f;
}
} // namespace brisund::test
