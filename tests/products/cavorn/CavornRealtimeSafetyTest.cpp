/*
 * Runs 400 blocks of varying length through one prepared processor while parameters, spaces, a
 * program and a saved state change between them. Each block is filled, processed under an
 * allocation counter and then checked for finite, normal samples. Totals are judged once at the
 * end, so all the changes act on the same running engine.
 */
#include "tests/products/cavorn/CavornTestHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace
{
// Each parameter at its lower or upper end, alternating with the block.
void setExtremes (CavornReverbAudioProcessor& p, int block)
{
    for (auto* parameter : p.getParameters())
    {
        if (parameter == p.getBypassParameter())
            continue;
        // Neighbouring parameters get opposite ends, and each flips with the parity of the block:
        // in block 7, index 0 is low and index 1 high, in block 14 the reverse.
        const bool high = ((block + parameter->getParameterIndex()) % 2) == 0;
        parameter->setValueNotifyingHost (high ? 1.0f : 0.0f);
    }
}
} // namespace

// Parameter changes, space switches, a program change and a state restore
// between blocks: the block process itself never touches the heap.
TEST (CavornRealtimeSafety, BlockProcessNeverAllocatesAndStaysFinite)
{
    ASSERT_TRUE (talvane::test::allocationsAreCounted());

    CavornReverbAudioProcessor p;
    cavorn::test::TempoPlayHead playHead;
    playHead.bpm = 97.0;
    p.setPlayHead (&playHead);
    p.prepareToPlay (48000.0, 512);

    const auto saved = cavorn::test::saveState (p);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int allocations = 0;
    bool clean = true;

    for (int block = 0; block < 400; ++block)
    {
        // Blocks 0, 50 up to 350 step through spaces 0 to 7. Block 350 is also a multiple of 7,
        // but the space switch takes it.
        if (block % 50 == 0)
            cavorn::test::setValue (p, "space", (float)((block / 50) % 8));
        else if (block % 7 == 0)
            setExtremes (p, block);
        if (block == 123)
            p.setCurrentProgram (12);
        if (block == 321)
            cavorn::test::restoreState (p, saved);

        // Silence with a 0.9 pulse every 97 samples. In block 200 the samples between the pulses
        // are NaN, which must not reach the output.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, (i + block) % 97 == 0 ? 0.9f : (block == 200 ? NAN : 0.0f));

        // Gives lengths from 1 to 512: block 1 has 38 samples, block 14 has 518 % 512 + 1 = 7.
        const int n = 1 + (block * 37) % 512;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        {
            // The scope holds only processBlock, so allocations by the changes above or the check
            // below do not count.
            talvane::test::ScopedAllocationCounter counter;
            p.processBlock (view, midi);
            allocations += counter.count();
        }
        clean = clean && talvane::test::finiteAndNormal (view);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (clean);
    p.setPlayHead (nullptr);
}
