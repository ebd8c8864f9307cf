// The summing engine takes settings on its own grid, so the host's block size
// changes nothing: a channel (tone, comp, trim, mute) and a bus with every
// module on, steady settings and then a change of every setting and the
// bypass at one sample, mono and stereo, in blocks of 1 to 4096 samples, give
// the same bits.

#include "products/fennock/dsp/SummingEngine.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using fennock::dsp::BlockSettings;

TEST (FennockSummingEngine, SameOutputWhateverTheHostBlockSize)
{
    const double rate = 44100.0;
    // 9001 is odd, so it is no multiple of an even block size and the change falls inside the
    // host's regular grid.
    const int total = 20000, changeAt = 9001;
    const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);

    BlockSettings channelBefore;
    channelBefore.channel.tone = 0.8f;
    channelBefore.channel.comp = 0.3f;
    channelBefore.channel.trimDb = -3.0f;
    channelBefore.channel.varSlot = 5;
    // Starts as a copy, so a field not assigned below keeps its value across the change.
    auto channelAfter = channelBefore;
    channelAfter.channel.tone = 1.6f;
    channelAfter.channel.comp = 1.0f;
    channelAfter.channel.trimDb = 6.0f;
    channelAfter.channel.varSlot = 17;
    channelAfter.channel.mute = true;

    BlockSettings busBefore;
    busBefore.busMode = true;
    busBefore.bus.allsat = 1.2f;
    busBefore.bus.eqDb = { 2.0f, -3.0f, 1.5f, 4.0f };
    busBefore.bus.push = 0.6f;
    busBefore.bus.width = 0.5f;
    busBefore.bus.space = 0.5f;
    busBefore.bus.mix = 0.8f;
    auto busAfter = busBefore;
    busAfter.bus.allsat = 2.0f;
    busAfter.bus.eqDb = { -6.0f, 5.0f, 0.0f, -2.0f };
    busAfter.bus.push = 1.0f;
    busAfter.bus.flood = true;
    busAfter.bus.width = 1.0f;
    busAfter.bus.space = 0.1f;
    busAfter.bus.mix = 0.4f;
    busAfter.bus.outDb = -7.0f;
    busAfter.bypass = true;

    struct Case
    {
        const char* name;
        BlockSettings before, after;
        int channels;
    };
    // The mono case reuses the bus settings, so width and space also run with a single channel.
    const Case cases[] = { { "channel", channelBefore, channelAfter, 2 },
                           { "bus", busBefore, busAfter, 2 },
                           { "mono bus", busBefore, busAfter, 1 } };
    for (const auto& c : cases)
    {
        const auto render = [&] (int blockSize)
        {
            // Each render starts from a new engine, which leaves the block size as the one thing
            // that differs between two renders of a case.
            auto engine = std::make_unique<fennock::dsp::SummingEngine>();
            engine->prepare (rate, c.channels, blockSize);
            // The seed is the same in every render. With differing seeds a mismatch could come
            // from the space module's random values instead of the block size.
            engine->setSpaceSeed (0x5eed5eedULL);
            auto out = input;
            // The lambda picks settings by block start alone, so a block running across changeAt
            // would switch late. The change index is passed along so that a block can begin there.
            talvane::test::forEachHostBlock (total, blockSize, changeAt,
                                             [&] (int start, int n)
                                             {
                                                 // process works in place on this render's copy. Both
                                                 // pointers are filled in even for mono, where the
                                                 // channel count tells the engine to use the first.
                                                 float* channels[2] = { out[0].data() + start, out[1].data() + start };
                                                 fennock::dsp::SummingEngine::Peaks peaks;
                                                 engine->process (channels, c.channels, n,
                                                                  start < changeAt ? c.before : c.after, peaks);
                                             });
            return out;
        };

        // One-sample blocks serve as the reference because they leave nothing to group: whatever
        // the engine collects for its own grid must span many calls.
        const auto expected = render (1);
        for (const int blockSize : talvane::test::kHostBlockSizes)
            EXPECT_TRUE (talvane::test::sameSamples (expected, render (blockSize)))
                << c.name << ", " << blockSize << "-sample blocks";
    }
}
} // namespace
