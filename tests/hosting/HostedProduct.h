#pragma once

#include "tests/host/PluginHost.h"
#include "tests/hosting/BuiltProducts.h"
#include "tests/hosting/ProductRow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace talvane::test
{
// One built product, with its row, as a VST3 host sees it. Each check is a
// TEST_P of this suite, run once per product in the deliverables list.
class HostedProduct : public ::testing::TestWithParam<BuiltProduct>
{
protected:
    // Fails the check when the product has no row.
    void SetUp() override;

    const BuiltProduct& product() const { return GetParam(); }
    const ProductRow& row() const { return *productRow; }

    // A new instance of the built VST3; null after reporting the host's error.
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    // The product's own parameters, in host order (without the ones the
    // VST3 wrapper adds after them).
    std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin) const;

    // The own parameter the host names so, or null.
    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const char* name) const;

    PluginHost host;

private:
    const ProductRow* productRow = nullptr;
};

// Sets a parameter the way a host's automation does.
void setHostValue (juce::AudioProcessorParameter& parameter, float normalisedValue);

// Blocks through a hosted plug-in with a test signal: input channels filled
// by a function, and for a plug-in that takes MIDI a note held through every
// stretch of 4096 samples. Sized once, so processing a prepared block does
// not allocate in the test.
class BlockRunner
{
public:
    using Fill = std::function<float (int channel, int index)>;

    BlockRunner (juce::AudioPluginInstance& plugin, const ProductRow& row, int maxBlockSize);

    // Fills the next block of n samples (from the running sample index).
    void prepare (int n, const Fill& fill);

    // Hands the prepared block to the plug-in.
    void process();

    // Whether the last output is finite, and, when asked, free of denormals.
    bool outputIsClean (bool noDenormals) const;

    // Runs `total` samples in blocks of `blockSize`; false once an output
    // sample is not finite.
    bool runFinite (int blockSize, int total, const Fill& fill);

private:
    juce::AudioPluginInstance& plugin;
    bool midi;
    juce::AudioBuffer<float> storage;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer events;
    int position = 0;
};
} // namespace talvane::test
