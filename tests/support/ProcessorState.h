#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace talvane::test
{
// A processor's own state blob, as a host saves and restores it.
inline juce::MemoryBlock saveProcessorState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restoreProcessorState (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// The XML inside a binary-XML blob, or null.
inline std::unique_ptr<juce::XmlElement> blobXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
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

// The stored value of one PARAM child of a parameter tree element, or -1e9.
inline double storedValue (const juce::XmlElement& parameters, const juce::String& id)
{
    for (auto* child : parameters.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return -1.0e9;
}
} // namespace talvane::test
