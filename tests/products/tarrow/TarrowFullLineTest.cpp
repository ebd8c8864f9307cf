// An engine whose delay line has filled: the output taps read alike whatever
// the blocks, from the first sample to long after the line came full.

#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

namespace tarrowfullline
{
using namespace tarrow::test;

// At 44.1 kHz a 250.3 ms echo leaves the first output tap a fraction of a sample off the loop tap's weights, so it
// reads apart from them, before and after the line fills.
TEST (TarrowFullLine, OutputTapsReadAlikeWhateverTheBlocksOnceTheLineIsFull)
{
    constexpr int kSamples = (1 << 20) + 30000;
    const auto input = [] (int c, int i) { return (float)((i * 7919 + c * 104729) % 2001 - 1000) * 0.0004f; };
    auto a = skerrow::EngineSettings{};
    a.sync = false;
    a.timeMs = 250.3f;
    const auto b = silentEngine();
    Stereo results[2];
    const int blocks[] = { 512, 37 };
    for (int run = 0; run < 2; ++run)
    {
        skerrow::DelayCore core;
        core.prepare (44100.0, 512);
        results[run] = runCore (core, a, b, unityMix(), kSamples, blocks[run], input);
    }
    EXPECT_TRUE (results[0].left == results[1].left);
    EXPECT_TRUE (results[0].right == results[1].right);
}
} // namespace tarrowfullline
