#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace talvane::test
{
// Loads built plug-ins the way a VST3 host does (JUCE's VST3 hosting) so tests
// and benchmarks see a product exactly as a host sees it. Message thread only.
class PluginHost
{
public:
    PluginHost();

    // The descriptions a host lists for the bundle; empty when it cannot be scanned.
    juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

    // A new instance of the first plug-in in the bundle, or null with the
    // host's error in `error`.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

private:
    juce::AudioPluginFormatManager formats;
};

// The bundle folder around a binary inside it (<bundle>/Contents/<arch>).
juce::File bundleFromBinaryFolder (const juce::File& binaryFolder);

// The host's state blob of an instance, and restoring one.
juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);
void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

// The plug-in's own binary-XML state inside a VST3 host's blob (the
// "IComponent" child of the host's "VST3PluginState"), or null.
std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState);

// A host blob like `hostState` whose plug-in state is replaced by this one, as
// a session saved by another instance would carry it; empty when `hostState`
// holds no plug-in state.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState);

// Index of the parameter a host shows under this name, or -1.
int findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// Sets a parameter by name as a host's automation would (normalised value).
bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue);

// Runs `totalSamples` samples through the plug-in in blocks of `blockSize`,
// the input filled by `fill` (channel, sample index from the start, value).
// Returns false as soon as an output sample is not finite; `peak`, when
// given, receives the largest output magnitude seen.
bool processAllFinite (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int totalSamples,
                       const std::function<float (int channel, int index)>& fill, float* peak = nullptr);

// Sends a stereo impulse at sample 0 and runs silent blocks of `blockSize`
// until the output's first channel shows it (above 0.5); its sample index, or
// -1 within `totalSamples`.
int impulseArrival (juce::AudioPluginInstance& plugin, int blockSize, int totalSamples);
} // namespace talvane::test
