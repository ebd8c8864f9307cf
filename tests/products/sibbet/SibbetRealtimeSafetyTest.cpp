/*
 * Drives the processor through 600 blocks of changing length while its settings keep changing, and
 * counts heap allocations around each call of processBlock alone. Setting parameters, restoring
 * state and filling the buffer stay outside the counted scope, where they may allocate. Results
 * are gathered over the whole run and judged once at the end.
 */
#include "tests/products/sibbet/SibbetTestHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace sibbet::test;

// Every style, stereo mode, listen mode and both paths with their
// crossfades, a state restore and a non-finite burst between blocks: the
// block process itself never touches the heap, and no NaN or denormal leaves it.
TEST (SibbetRealtimeSafety, BlockProcessNeverAllocatesAndStaysFinite)
{
    {
        talvane::test::ScopedAllocationCounter probe;
        // The volatile pointer keeps the compiler from dropping the new and delete as a pair
        // without effect.
        int* volatile q = new int (1);
        delete q;
        ASSERT_EQ (probe.count(), 1); // the counting allocator is in place
    }

    SibbetAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    setValue (p, "thresholdMode", 1.0f);
    setValue (p, "absThreshold", -60.0f);
    const auto saved = saveState (p);
    const auto esses = Signals::esses (48000, Signals::every (4800, 2400, 10));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int allocations = 0;
    bool clean = true;
    int position = 0;

    for (int block = 0; block < 600; ++block)
    {
        if (block % 40 == 0)
        {
            // k runs from 0 to 14, long enough for each setting to take all its listed values. For
            // example, k = 4 gives style 1, stereo mode 1, latency mode 0, listen 2, link 20 and
            // bypass on.
            const int k = block / 40;
            setValue (p, "style", (float)(k % 3));
            setValue (p, "stereoMode", (float)((k / 3) % 3));
            setValue (p, "latencyMode", (float)(k % 2));
            setValue (p, "listen", (float)((k / 2) % 4));
            setValue (p, "channelLink", k % 4 == 0 ? 20.0f : 100.0f);
            setValue (p, "bypass", k % 5 == 4 ? 1.0f : 0.0f);
        }
        // Block 333 lies between two changes, at 320 and 360, so the restored settings stay in
        // force for a while.
        if (block == 333)
            restoreState (p, saved);

        // 37 and 512 share no factor, so 600 blocks visit every length from 1 to 512: 1, then 38,
        // then 75 and so on.
        const int n = 1 + (block * 37) % 512;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i,
                                  block == 200 && i % 5 == 0
                                      ? NAN
                                      : esses[(size_t)((position + i) % 48000)] * (c == 0 ? 1.0f : 0.7f));
        position += n;

        // Wraps the first n samples of the buffer without copying them, so the block has exactly
        // the length under test.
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
                // Zero is allowed. Anything else must be at least FLT_MIN, the smallest normal
                // float.
                clean = clean && std::isfinite (v) && (v == 0.0f || std::abs (v) >= FLT_MIN);
            }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (clean);
}
