#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Helpers for tests that drive a product's processor directly, as a host would.
namespace talvane::test
{
// Sets a parameter to a real value the way the editor or a host's controls would.
inline void setRealValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float rawValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id)->load();
}

// One main input and one main output bus layout, and whether an effect that
// takes mono or stereo (mono in, stereo out included) accepts it.
struct LayoutCase
{
    juce::AudioChannelSet in, out;
    bool accepted;
};

inline std::vector<LayoutCase> monoStereoEffectLayouts()
{
    using Set = juce::AudioChannelSet;
    return { { Set::mono(), Set::mono(), true },        { Set::mono(), Set::stereo(), true },
             { Set::stereo(), Set::stereo(), true },    { Set::stereo(), Set::mono(), false },
             { Set::disabled(), Set::stereo(), false }, { Set::create5point1(), Set::create5point1(), false } };
}

inline bool supportsLayout (juce::AudioProcessor& p, const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.in);
    layout.outputBuses.add (c.out);
    return p.checkBusesLayoutSupported (layout);
}

// The processor's own state blob, as a host saves and restores it.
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

// Every parameter's normalised value, in host order.
inline std::vector<float> allValues (juce::AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Runs numSamples through the processor in blocks (bypassed when asked);
// fill gives channel c's input at an index from the start. Returns the output.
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

// No NaN, infinity or denormal anywhere in the buffer.
inline bool finiteAndNormal (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float v = b.getSample (c, i);
            if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                return false;
        }
    return true;
}
} // namespace talvane::test
