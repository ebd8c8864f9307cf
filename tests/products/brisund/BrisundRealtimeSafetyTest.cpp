/*
 * Runs the processor through 400 blocks of noise while its settings change, counting heap
 * allocations around the processing call and checking that the output stays finite and normal. The
 * settings changed between blocks lie outside the counted scope and may allocate; one threshold
 * change lies inside it. Both results gather over the whole run and are judged at the end.
 */
#include "tests/products/brisund/BrisundTestHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

using namespace brisund::test;

// Drive modes, oversampling, lookahead, switches, a program, a slot switch
// and a restore between blocks, block lengths up to twice the prepared size:
// the block process (and the bypassed one) never touches the heap.
TEST (BrisundRealtimeSafety, BlockProcessNeverAllocatesAndStaysFinite)
{
    // Without a working counter, the zero expected at the end would prove nothing.
    ASSERT_TRUE (talvane::test::allocationsAreCounted());

    MultibandCompressAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    const auto saved = saveState (p);

    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    int allocations = 0;
    bool clean = true;

    for (int block = 0; block < 400; ++block)
    {
        switch (block % 40)
        {
        case 0:
            setValue (p, "brisundInMode", (float)((block / 40) % 2));
            setValue (p, "brisundOs", (float)((block / 80) % 3));
            setValue (p, "brisundIn", 0.8f);
            break;
        case 10:
            setValue (p, "lookaheadMs", (float)(block % 11));
            setValue (p, "lowLatency", (float)((block / 40) % 2));
            break;
        case 20:
            setValue (p, "band3_solo", (float)((block / 20) % 2));
            setValue (p, "band2_on", 0.0f);
            setValue (p, "brisundOut", 1.0f);
            break;
        case 30:
            setValue (p, "band5_mode", 1.0f);
            setValue (p, "xover2", 50.0f);
            break;
        default:
            break;
        }
        if (block == 123)
            p.setCurrentProgram (3);
        if (block == 222)
            p.selectSlot (true);
        if (block == 321)
            restoreState (p, saved);

        // Block 200 carries a NaN at sample 3 of both channels. Its length is 1 + 7400 % 1024 =
        // 233, so the NaN falls inside the part that is processed.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                buffer.setSample (c, i, block == 200 && i == 3 ? NAN : 0.5f * noise (c, i + block * 1024));

        // Lengths lie between 1 and 1024 against a prepared 512: block 1 gets 38 samples, and
        // block 14 is the first above 512, with 519.
        const int n = 1 + (block * 37) % 1024;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        {
            talvane::test::ScopedAllocationCounter counter;
            // Automation arrives on the audio thread: band edits reach the link reference there.
            p.parameters.getParameter ("band2_thresh")->setValueNotifyingHost ((float)(block % 10) / 10.0f);
            if (block % 50 == 49)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            allocations += counter.count();
        }
        clean = clean && talvane::test::finiteAndNormal (view);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (clean);
}
