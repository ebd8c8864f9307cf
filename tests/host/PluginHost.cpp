#include "tests/host/PluginHost.h"

#include <cmath>
#include <cstring>

namespace talvane::test
{
PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

juce::OwnedArray<juce::PluginDescription> PluginHost::describe (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                             juce::String& error)
{
    auto found = describe (bundle);
    if (found.isEmpty())
    {
        error = "No plug-in found in " + bundle.getFullPathName();
        return {};
    }

    return formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
}

juce::File bundleFromBinaryFolder (const juce::File& binaryFolder)
{
    return binaryFolder.getParentDirectory().getParentDirectory();
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int)state.getSize());
}

std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    if (head == nullptr)
        return {};

    const auto* component = head->getChildByName ("IComponent");
    juce::MemoryBlock data;
    if (component == nullptr || !data.fromBase64Encoding (component->getAllSubText()))
        return {};

    // The wrapper puts a short header of its own before the binary XML, whose
    // magic number is "VC2!" in memory.
    const char magic[] = { 'V', 'C', '2', '!' };
    const auto* bytes = static_cast<const char*> (data.getData());
    for (size_t i = 0; i + sizeof (magic) <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, magic, sizeof (magic)) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int)(data.getSize() - i));

    return {};
}

int findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const auto& parameters = plugin.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getName (256) == name)
            return i;
    return -1;
}

bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
{
    const int index = findParameter (plugin, name);
    if (index < 0)
        return false;

    auto* parameter = plugin.getParameters()[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
    return true;
}

bool processAllFinite (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int totalSamples,
                       const std::function<float (int channel, int index)>& fill, float* peak)
{
    if (peak != nullptr)
        *peak = 0.0f;

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int n = std::min (blockSize, totalSamples - start);
        buffer.setSize (numChannels, n, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, fill (c, start + i));

        plugin.processBlock (buffer, midi);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float sample = buffer.getSample (c, i);
                if (!std::isfinite (sample))
                    return false;
                if (peak != nullptr)
                    *peak = std::max (*peak, std::abs (sample));
            }
    }
    return true;
}
} // namespace talvane::test
