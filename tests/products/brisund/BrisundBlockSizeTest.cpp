// The multiband engine takes settings and steps its ramps on its own grid, so
// the host's block size changes nothing: steady settings, then a change of
// crossovers, drive, solo, mute, lookahead, mix and trim at one sample, on
// noise, in blocks of 1 to 4096 samples, give the same bits.

#include "products/brisund/dsp/MultibandEngine.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

namespace
{
TEST (BrisundMultibandEngine, SameOutputWhateverTheHostBlockSize)
{
    const double rate = 44100.0;
    const int total = 20000, changeAt = 9001;
    const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);

    brisund::EngineParams before;
    for (int b = 0; b < brisund::numBands; ++b)
    {
        before.bands[b].threshold = -30.0f;
        before.bands[b].detector = b % 2;
        before.bands[b].attack = 1.0f + 3.0f * (float)b;
    }
    before.inputDrive = 0.4f;
    before.inputDriveMode = brisund::InputDriveMode::audiblePreSat;
    before.oversampling = 2;
    before.outputDrive = 0.5f;
    before.lookaheadMs = 3.0f;
    auto after = before;
    for (int k = 0; k < brisund::numCrossovers; ++k)
        after.crossoverHz[k] = brisund::kCrossoverDefaults[k] * 1.5f;
    after.inputDrive = 0.8f;
    after.bands[2].solo = true;
    after.bands[4].mute = true;
    after.lookaheadMs = 6.0f;
    after.mix = 0.7f;
    after.outputTrimDb = -4.0f;

    auto render = [&] (int blockSize)
    {
        auto engine = std::make_unique<brisund::MultibandEngine>();
        engine->prepare (rate, blockSize);
        auto out = input;
        talvane::test::forEachHostBlock (total, blockSize, changeAt,
                                         [&] (int start, int n)
                                         {
                                             float* channels[2] = { out[0].data() + start, out[1].data() + start };
                                             juce::AudioBuffer<float> buffer (channels, 2, n);
                                             engine->process (buffer, start < changeAt ? before : after);
                                         });
        return out;
    };

    const auto expected = render (1);
    for (const int blockSize : talvane::test::kHostBlockSizes)
        EXPECT_TRUE (talvane::test::sameSamples (expected, render (blockSize))) << blockSize << "-sample blocks";
}
} // namespace
