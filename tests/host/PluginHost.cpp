/*
 * Loads VST3 bundles through JUCE's hosting classes and drives the loaded instances: their state,
 * parameters and audio. A host's state blob is nested: binary XML whose IComponent element holds
 * Base64 text, which decodes to bytes with the plug-in's own binary XML inside. Reading unwraps
 * these layers, and replacing wraps them again in reverse. The audio functions call processBlock
 * without preparing the instance, so the caller must do that first.
 */
#include "tests/host/PluginHost.h"

#include <cmath>
#include <cstring>

namespace talvane::test
{
PluginHost::PluginHost()
{
    // The manager takes ownership of the format.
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
    // From Gain.vst3/Contents/x86_64-linux the first parent is Contents and the second Gain.vst3.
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

namespace
{
const juce::Identifier componentTag{ "IComponent" };

// Where the plug-in's binary XML (magic "VC2!" in memory, then its size)
// starts in the wrapper's component data, and how long it is; the wrapper's
// own header and trailing private data surround it.
bool findPluginBlob (const juce::MemoryBlock& data, size_t& start, size_t& length)
{
    const char magic[] = { 'V', 'C', '2', '!' };
    const auto* bytes = static_cast<const char*> (data.getData());
    // Eight bytes must remain, four of magic and four of size, so both can be read in bounds.
    // Subtracting 8 from the unsigned size instead would wrap for shorter data.
    for (size_t i = 0; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, magic, sizeof (magic)) == 0)
        {
            juce::uint32 size = 0;
            std::memcpy (&size, bytes + i + 4, sizeof (size));
            start = i;
            // Eight is added for the magic and the size field: a stored size of 100 gives a length
            // of 108, cut to what is left from i if the data ends sooner.
            length = std::min ((size_t)juce::ByteOrder::swapIfBigEndian (size) + 8, data.getSize() - i);
            return true;
        }
    return false;
}

bool componentData (const juce::XmlElement& head, juce::MemoryBlock& data)
{
    const auto* component = head.getChildByName (componentTag);
    return component != nullptr && data.fromBase64Encoding (component->getAllSubText());
}
} // namespace

std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    juce::MemoryBlock data;
    size_t start = 0, length = 0;
    // The order matters, as each test needs the result of the one before it: the parsed head, then
    // the decoded data, then the blob's position in it.
    if (head == nullptr || !componentData (*head, data) || !findPluginBlob (data, start, length))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (data.getData()) + start, (int)length);
}

juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    juce::MemoryBlock data;
    size_t start = 0, length = 0;
    if (head == nullptr || !componentData (*head, data) || !findPluginBlob (data, start, length))
        return {};

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (pluginState, blob);
    // What surrounds the old blob is copied unchanged, and the new blob may differ in length. With
    // 200 bytes of data, start 40 and length 108, 40 bytes are kept in front and the 52 from
    // offset 148 behind.
    juce::MemoryBlock replaced (data.getData(), start);
    replaced.append (blob.getData(), blob.getSize());
    replaced.append (static_cast<const char*> (data.getData()) + start + length, data.getSize() - start - length);

    // Cannot be null here, since componentData has already found this element in the same head.
    auto* component = head->getChildByName (componentTag);
    // addTextElement appends, so without this the old and new Base64 text would be read back as
    // one string.
    component->deleteAllTextElements();
    component->addTextElement (replaced.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

int findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const auto& parameters = plugin.getParameters();
    // Names must match exactly, and the first match wins when several parameters share one.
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
    // Reset first, so the peak covers this run alone. After an early false it holds the largest
    // magnitude before the bad sample.
    if (peak != nullptr)
        *peak = 0.0f;

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 256 make three full blocks and
        // one of 232. The buffer is then resized without giving up its memory.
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

int impulseArrival (juce::AudioPluginInstance& plugin, int blockSize, int totalSamples)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // processBlock writes its output into this buffer, so without clearing it the last block's
        // output would become the next one's input.
        buffer.clear();
        if (start == 0)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, 0, 1.0f);
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            if (std::abs (buffer.getSample (0, i)) > 0.5f)
                return start + i;
    }
    return -1;
}
} // namespace talvane::test
