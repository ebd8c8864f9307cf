#pragma once

#include "shared/processor/ProductProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// What product tests do with a processor's parameters and state blob.
namespace talvane::test
{
// Sets a parameter to a real value the way the editor or a host would.
inline void setValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float getValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id)->load();
}

inline void setValue (ProductProcessor& p, const juce::String& id, float value)
{
    setValue (p.parameters, id, value);
}

inline float getValue (ProductProcessor& p, const juce::String& id)
{
    return getValue (p.parameters, id);
}

inline juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restoreState (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// The binary XML inside a state blob, or null.
inline std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}

// The stored value of one PARAM child of a "PARAMETERS" element.
inline double storedValue (const juce::XmlElement& parameters, const juce::String& id)
{
    for (auto* child : parameters.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return -1.0e9;
}

// The PARAM child with this id, or null.
inline juce::XmlElement* paramElement (juce::XmlElement& parameters, const juce::String& id)
{
    for (auto* child : parameters.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// Every parameter's normalised value, in host order.
inline std::vector<float> allValues (juce::AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Runs `numSamples` samples through the processor in blocks, channel c of the
// input given by fill (c, index from the start); the host's bypass path when
// `bypassed`. Returns the output.
inline juce::AudioBuffer<float> runBlocks (juce::AudioProcessor& p, int numChannels, int numSamples, int blockSize,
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

inline juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    return blobOf (*xml);
}
} // namespace talvane::test
