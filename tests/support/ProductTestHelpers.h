#pragma once

#include "shared/processor/ProductProcessor.h"

#include <memory>

// What product tests do to a processor on the shared shell, as the editor or
// a host would: set and read real parameter values, save and restore state.
namespace talvane::test
{
inline void setValue (ProductProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float getValue (ProductProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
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

inline std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}

inline juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
} // namespace talvane::test
