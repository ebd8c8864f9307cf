/*
 * Supports the checks that run against built VST3 bundles: it pairs each built product with its
 * row of expectations, loads the bundle through the host and streams test blocks through the
 * instance. SetUp must find the row before row() or ownParameters() dereferences it. BlockRunner
 * is used as prepare(), then process(), then outputIsClean(), all on one shared buffer that the
 * plug-in overwrites in place, while a running sample position keeps the signal continuous from
 * block to block.
 */
#include "tests/hosting/HostedProduct.h"

#include <cfloat>
#include <cmath>

namespace talvane::test
{
void HostedProduct::SetUp()
{
    productRow = findRow (product().name);
    ASSERT_NE (productRow, nullptr) << "add a row for " << product().name << " to tests/hosting/ProductRows.cpp";
    ASSERT_TRUE (product().vst3Binary.existsAsFile()) << product().vst3Binary.getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> HostedProduct::load (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = host.load (product().vst3Bundle(), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

std::vector<juce::AudioProcessorParameter*> HostedProduct::ownParameters (juce::AudioPluginInstance& plugin) const
{
    const auto& all = plugin.getParameters();
    // Clamped, so a plug-in with fewer parameters than its row lists gives a shorter vector
    // instead of reading past the end.
    const auto count = std::min ((int)row().parameters.size(), all.size());
    return { all.begin(), all.begin() + count };
}

juce::AudioProcessorParameter* HostedProduct::parameter (juce::AudioPluginInstance& plugin, const char* name) const
{
    // The first match wins: "Space" on Daskel Vocal Chain gives index 10, not the later reverb
    // parameter of the same name.
    for (auto* p : ownParameters (plugin))
        if (p->getName (256) == name)
            return p;
    return nullptr;
}

void setHostValue (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

BlockRunner::BlockRunner (juce::AudioPluginInstance& p, const ProductRow& row, int maxBlockSize)
    : plugin (p), midi (row.acceptsMidi),
      storage (std::max ({ p.getTotalNumInputChannels(), p.getTotalNumOutputChannels(), 1 }), maxBlockSize)
{
    events.ensureSize (256);
}

void BlockRunner::prepare (int n, const Fill& fill)
{
    jassert (n <= storage.getNumSamples());
    // Points into storage without copying, so a shorter last block needs no new memory.
    block.setDataToReferTo (storage.getArrayOfWritePointers(), storage.getNumChannels(), n);
    for (int c = 0; c < storage.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            block.setSample (c, i, fill (c, position + i));

    events.clear();
    if (midi)
    {
        constexpr int stretch = 4096;
        for (int i = 0; i < n; ++i)
        {
            // Position 4096 gives at = 0 and starts note 37; its note-off falls at 7936, 256
            // samples before the next stretch. Notes climb from 36 to 83, then wrap.
            const int at = (position + i) % stretch;
            const int note = 36 + ((position + i) / stretch) % 48;
            if (at == 0)
                events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8)100), i);
            else if (at == stretch - 256)
                events.addEvent (juce::MidiMessage::noteOff (1, note), i);
        }
    }
    position += n;
}

void BlockRunner::process()
{
    plugin.processBlock (block, events);
}

bool BlockRunner::outputIsClean (bool noDenormals) const
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const float v = block.getSample (c, i);
            if (!std::isfinite (v) || (noDenormals && v != 0.0f && std::abs (v) < FLT_MIN))
                return false;
        }
    return true;
}

bool BlockRunner::runFinite (int blockSize, int total, const Fill& fill)
{
    for (int done = 0; done < total; done += blockSize)
    {
        prepare (std::min (blockSize, total - done), fill);
        process();
        if (!outputIsClean (false))
            return false;
    }
    return true;
}

INSTANTIATE_TEST_SUITE_P (Built, HostedProduct, ::testing::ValuesIn (builtProducts()),
                          [] (const ::testing::TestParamInfo<BuiltProduct>& p) { return p.param.testName(); });
} // namespace talvane::test
