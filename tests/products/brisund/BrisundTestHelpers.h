/*
 * Brings the shared processor helpers into the product's own test namespace and adds a block
 * runner and a repeatable noise source for this processor.
 */
#pragma once

#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <functional>
#include <vector>

namespace brisund::test
{
using talvane::test::allValues;
using talvane::test::blobOf;
using talvane::test::getValue;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::setValue;
using talvane::test::stateXml;
using talvane::test::storedValue;

inline juce::AudioBuffer<float> run (MultibandCompressAudioProcessor& p, int numChannels, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& fill, bool bypassed = false)
{
    return talvane::test::runBlocks (p, numChannels, numSamples, blockSize, fill, bypassed);
}

// A deterministic noise in -0.5..0.5, the same for a given channel and index.
inline float noise (int channel, int index)
{
    // Unsigned arithmetic wraps by definition, so large indices are fine.
    auto h = (uint32_t)index * 747796405u + (uint32_t)channel * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the result reaches -0.5 but stays just below
    // 0.5.
    return (float)(h & 0xffffff) / (float)0x1000000 - 0.5f;
}
} // namespace brisund::test
