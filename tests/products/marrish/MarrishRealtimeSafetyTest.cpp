/*
 * Runs the processor through one long sequence of uneven blocks and counts heap allocations during
 * each block call. Moving parameters, restoring the state and filling the buffer lie outside the
 * counted scope, so they are free to allocate.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "tests/products/marrish/MarrishSignals.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cfloat>

// Parameter moves, a state restore and blocks of every length (some longer
// than prepared) between blocks: the block process never touches the heap,
// and nothing non-finite or denormal leaves it.
TEST (MarrishRealtimeSafety, BlockProcessNeverAllocatesAndStaysClean)
{
    {
        talvane::test::ScopedAllocationCounter probe;
        // The volatile pointer keeps the compiler from removing the matched new and delete, which
        // would leave the count at 0.
        int* volatile p = new int (1);
        delete p;
        ASSERT_EQ (probe.count(), 1); // the counting allocator is in place
    }

    MarrishAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    juce::AudioBuffer<float> buffer (2, 2048);
    juce::MidiBuffer midi;
    int allocations = 0, unclean = 0;
    int sample = 0;

    for (int block = 0; block < 400; ++block)
    {
        if (block % 7 == 0)
            for (auto* parameter : p.getParameters())
                parameter->setValueNotifyingHost (((block / 7 + parameter->getParameterIndex()) % 3) * 0.5f);
        // Block 321 is not a multiple of 7, so the restored values stay in force for this block;
        // the next move comes at block 322.
        if (block == 321)
            p.setStateInformation (saved.getData(), (int)saved.getSize());

        // Starts with an empty block and first exceeds the prepared 512 at block 14, with 518
        // samples. Block 200 has 1400, so the NaN at index 3 really goes in.
        const int n = (block * 37) % 1500;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i,
                                  block == 200 && i == 3 ? NAN : marrish::test::sineAt (70.0, 48000.0, sample + i));
        sample += n;

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        {
            talvane::test::ScopedAllocationCounter counter;
            p.processBlock (view, midi);
            allocations += counter.count();
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float v = view.getSample (c, i);
                if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                    ++unclean;
            }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (unclean, 0);
}
