/*
 * Prepares a processor and drives it block by block with generated input, keeping the output for
 * comparison by absolute sample index. The input comes from a function of channel and index, so a
 * test can recompute any earlier sample instead of storing it.
 */
#pragma once

#include "products/daskel/DaskelAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <functional>

namespace daskel::test
{
using talvane::test::getValue;
using talvane::test::setValue;

// A processor prepared at a rate and block size.
inline void prepare (DaskelAudioProcessor& p, double rate = 48000.0, int block = 512)
{
    // Sets the rate and block size the processor itself reports, which prepareToPlay alone does
    // not do.
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Runs `total` samples through in blocks, input from `fill`, output kept.
struct Blocks
{
    juce::AudioBuffer<float> output;

    // Everything runs in the constructor, so an unnamed temporary just advances the processor.
    // Indices restart at 0 in each run. `block` must be positive, or the loop never ends.
    Blocks (DaskelAudioProcessor& p, int total, int block, const std::function<float (int channel, int index)>& fill,
            const std::function<void (int start)>& beforeBlock = {})
        : output (2, total)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += block)
        {
            const int n = std::min (block, total - start);
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, fill (c, start + i));
            if (beforeBlock)
                beforeBlock (start);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffer, c, 0, n);
        }
    }

    float at (int channel, int index) const { return output.getSample (channel, index); }
};

// Reproducible noise in −1 .. 1.
inline float noise (int channel, int index)
{
    uint32_t x = (uint32_t)index * 2654435761u + (uint32_t)channel * 40503u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (float)((double)x / 4294967296.0 * 2.0 - 1.0);
}
} // namespace daskel::test
