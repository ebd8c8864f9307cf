/*
 * Runs 600 blocks through one processor, changing its settings between blocks, and sums up heap
 * use and output health for two checks at the end.
 */
#include "tests/products/tarrow/TarrowTestHelpers.h"
#include "tests/support/BlockChecks.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

using talvane::test::finiteAndNormal;
using talvane::test::setExtremes;

// Routing, character, time-mode and pitch changes, extremes, programs, slot
// switches and a state restore between blocks of every size up to 1024: the
// block process never touches the heap and its output stays finite and normal.
TEST (TarrowRealtimeSafety, BlockProcessNeverAllocatesAndStaysFinite)
{
    // Without the counting allocator a count of zero would prove nothing.
    ASSERT_TRUE (talvane::test::countingAllocatorInstalled());

    SkerrowDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 1024);
    // Taken before any change, so the restore at block 321 jumps back to the starting state.
    const auto saved = tarrow::test::saveState (p);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    int allocations = 0;
    bool clean = true;

    for (int block = 0; block < 600; ++block)
    {
        if (block % 60 == 0)
            tarrow::test::setValue (p, "routing", (float)((block / 60) % 4));
        if (block % 45 == 0)
        {
            tarrow::test::setValue (p, "a_character", (float)((block / 45) % 4));
            tarrow::test::setValue (p, "b_timeMode", (float)((block / 45) % 2));
            // Steps through -12, -6, 0, 6 and 12.
            tarrow::test::setValue (p, "a_pitch", (float)((block / 45) % 5) * 6.0f - 12.0f);
            tarrow::test::setValue (p, "a_time", 20.0f + (float)(block % 7) * 300.0f);
            tarrow::test::setValue (p, "b_time", 30.0f + (float)(block % 5) * 200.0f);
        }
        else if (block % 13 == 0)
            setExtremes (p, block);
        if (block == 123)
            p.setCurrentProgram (42);
        if (block == 200)
            p.selectSlot (true);
        if (block == 321)
            tarrow::test::restoreState (p, saved);

        // Refilled each time because processing overwrites it. Block 250 carries NaN everywhere
        // except at the 0.9 spikes.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                buffer.setSample (c, i, (i + block) % 97 == 0 ? 0.9f : (block == 250 ? NAN : 0.01f * (float)c));

        // Block 0 gives 1 sample, block 1 gives 38, and block 28 wraps round to 13.
        const int n = 1 + (block * 37) % 1024;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        // Only processBlock is counted; the changes above may allocate.
        allocations += talvane::test::allocationsIn ([&] { p.processBlock (view, midi); });
        clean = clean && finiteAndNormal (view);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (clean);
}
