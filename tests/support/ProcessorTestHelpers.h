#pragma once

#include "shared/processor/ProductProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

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

inline juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
} // namespace talvane::test
