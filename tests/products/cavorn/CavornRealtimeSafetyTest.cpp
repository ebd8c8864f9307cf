#include "tests/products/cavorn/CavornTestHelpers.h"
#include "tests/support/BlockChecks.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>

using talvane::test::finiteAndNormal;
using talvane::test::setExtremes;

// Parameter changes, space switches, a program change and a state restore
// between blocks: the block process itself never touches the heap.
TEST (CavornRealtimeSafety, BlockProcessNeverAllocatesAndStaysFinite)
{
    ASSERT_TRUE (talvane::test::countingAllocatorInstalled());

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
        if (block % 50 == 0)
            cavorn::test::setValue (p, "space", (float)((block / 50) % 8));
        else if (block % 7 == 0)
            setExtremes (p, block);
        if (block == 123)
            p.setCurrentProgram (12);
        if (block == 321)
            cavorn::test::restoreState (p, saved);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, (i + block) % 97 == 0 ? 0.9f : (block == 200 ? NAN : 0.0f));

        const int n = 1 + (block * 37) % 512;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        allocations += talvane::test::allocationsIn ([&] { p.processBlock (view, midi); });
        clean = clean && finiteAndNormal (view);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (clean);
    p.setPlayHead (nullptr);
}
