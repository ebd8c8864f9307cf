// The compressor takes settings on its own grid, so the host's block size
// changes nothing: in every mode (with its detector's timing stretching as it
// works), steady settings and then a change of mode timing, threshold, link,
// mix, gains and bypass at one sample, on noise with an external key for one
// case, in blocks of 1 to 4096 samples, give the same bits.

#include "products/gendle/dsp/CompressorEngine.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (GendleCompressorEngine, SameOutputWhateverTheHostBlockSize)
{
    const double rate = 44100.0;
    const int total = 20000, changeAt = 9001;
    const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);
    const auto key = talvane::test::referenceSignal (talvane::test::ReferenceSignal::sines, rate, total);

    struct Case
    {
        int mode;
        bool external;
    };
    const Case cases[] = {
        { modeFet, false }, { modeOpto, false }, { modeTube, false }, { modeClean, false }, { modeClean, true }
    };
    for (const auto& c : cases)
    {
        CompressorEngine::Settings before;
        before.mode = c.mode;
        before.input = 12.0f;
        before.autoRelease = c.mode == modeClean;
        before.extSc = c.external;
        before.scHpf = c.external ? 120.0f : 20.0f;
        before.link = 60.0f;
        auto after = before;
        after.fetRatio = fetRatioAll;
        after.threshold = -30.0f;
        after.attack = 5.0f;
        after.release = 80.0f;
        after.link = 100.0f;
        after.mix = 70.0f;
        after.output = -4.0f;
        after.peakReduction = 80.0f;
        after.bypass = c.mode == modeTube;

        const auto render = [&] (int blockSize)
        {
            auto engine = std::make_unique<CompressorEngine>();
            engine->prepare (rate, blockSize);
            auto out = input;
            talvane::test::forEachHostBlock (total, blockSize, changeAt,
                                             [&] (int start, int n)
                                             {
                                                 float* channels[2] = { out[0].data() + start, out[1].data() + start };
                                                 float* keys[2] = { const_cast<float*> (key[0].data() + start),
                                                                    const_cast<float*> (key[1].data() + start) };
                                                 juce::AudioBuffer<float> main (channels, 2, n), side (keys, 2, n);
                                                 engine->process (main, c.external ? &side : nullptr,
                                                                  start < changeAt ? before : after);
                                             });
            return out;
        };

        const auto expected = render (1);
        for (const int blockSize : talvane::test::kHostBlockSizes)
            EXPECT_TRUE (talvane::test::sameSamples (expected, render (blockSize)))
                << "mode " << c.mode << (c.external ? " with a key" : "") << ", " << blockSize << "-sample blocks";
    }
}
} // namespace
