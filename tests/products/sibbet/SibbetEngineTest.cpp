/*
 * Runs the de-essing engine, mostly through EngineHarness, and compares its output and its
 * reported depth, band and masks with values worked out here. The mask builders are first checked
 * alone against known gains, then serve as the reference for the running engine. Other tests cover
 * the 191-sample delay, mono input, channel linking, the fade between the Precise and Live paths,
 * and the removed signal. Tests that call the engine directly keep one order: setParameters,
 * beginBlock, then process in chunks of at most 48 samples.
 */
#include "products/sibbet/dsp/SpectralMasks.h"
#include "tests/products/sibbet/EngineHarness.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sibbet;
using sibbet::test::EngineHarness;
using sibbet::test::Signals;

namespace
{
float gainOfDb (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

// Walks the length of a, so b must be at least as long. The result is the largest single error,
// not an average, so one bad sample is enough to fail a test.
float maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    float worst = 0.0f;
    for (size_t i = from; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

// The delay is the same count of samples at each rate, not the same time. The channels carry
// unrelated signals, so swapped or mixed channels would fail too.
TEST (SibbetEngine, AmountZeroIsAnExactCopy191SamplesLate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EngineHarness h (rate, 2);
        h.params = EngineHarness::reducing();
        h.params.amount = 0.0f;
        const int n = (int)(rate * 0.5);
        const auto left = Signals::esses (n, Signals::every (4800, 2400, 4), 0.5f, 0.1f, rate);
        const auto right = Signals::hissNoise (n, 0.3f, 7);
        std::vector<std::vector<float>> io{ left, right };
        h.run (io);

        float worst = 0.0f;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
            {
                // The first 191 outputs must be silent; after that output 200, for example, must
                // be input 9 of the same channel.
                const float expected = i >= 191 ? (c == 0 ? left : right)[(size_t)(i - 191)] : 0.0f;
                worst = std::max (worst, std::abs (io[(size_t)c][(size_t)i] - expected));
            }
        EXPECT_LT (worst, 2.0e-6f) << rate;
        EXPECT_EQ (h.engine.depthDb(), 0.0f);
    }
}

TEST (SibbetEngine, MasksOfTheThreeStyles)
{
    using engine::Mask;
    const float depth = 12.0f;
    // 12 dB down is a gain of about 0.251. Its square root, about 0.501, is 6 dB down, so a
    // shoulder bin in the table takes half of the depth in dB.
    const float a = gainOfDb (-depth);
    std::array<float, 129> flat{};
    flat.fill (1.0f);
    // Part of an octave above the low edge: a smoothstep of the depth.
    const auto shelfGain = [depth] (float ratio)
    {
        // Holds for ratios from 1 to 2. Bin 34 over bin 24 gives o = 0.5025 and a smoothstep of
        // 0.504, so about 6.04 of the 12 dB are cut, a gain of about 0.499. At bin 48 o is 1 and
        // the whole depth applies.
        const float o = std::log2 (ratio);
        return gainOfDb (-depth * o * o * (3.0f - 2.0f * o));
    };

    struct Case
    {
        const char* name;
        std::function<void (Mask&)> build;
        std::vector<std::pair<int, float>> expected; // bin, gain
    };
    // For the even band 0.33 x 12 = 3.96 dB are cut inside and half of that, 1.98 dB, on the
    // shoulder bins 23 and 54. Bin 22 lies beyond the shoulder and stays at 1.
    const Case cases[] = {
        { "split from bin 1",
          [&] (Mask& m) { engine::splitMask (m, depth, 1, 10); },
          { { 0, std::sqrt (a) }, { 1, a }, { 10, a }, { 11, std::sqrt (a) }, { 12, 1.0f } } },
        { "split up to bin 128 has no upper shoulder",
          [&] (Mask& m) { engine::splitMask (m, depth, 100, 128); },
          { { 98, 1.0f }, { 99, std::sqrt (a) }, { 100, a }, { 128, a } } },
        { "surgical over two bins is split",
          [&] (Mask& m) { engine::surgicalMask (m, depth, 40, 41, flat.data()); },
          { { 39, std::sqrt (a) }, { 40, a }, { 41, a }, { 42, std::sqrt (a) } } },
        { "surgical over an even band cuts a third",
          [&] (Mask& m) { engine::surgicalMask (m, depth, 24, 53, flat.data()); },
          { { 22, 1.0f },
            { 23, gainOfDb (-depth * 0.33f * 0.5f) },
            { 24, gainOfDb (-depth * 0.33f) },
            { 53, gainOfDb (-depth * 0.33f) },
            { 54, gainOfDb (-depth * 0.33f * 0.5f) } } },
        { "smooth shelf: an octave from the low edge",
          [&] (Mask& m) { engine::smoothMask (m, depth, 24, 187.5f); },
          { { 0, 1.0f }, { 24, 1.0f }, { 34, shelfGain (34.0f / 24.0f) }, { 48, a }, { 128, a } } },
    };

    for (const auto& c : cases)
    {
        Mask mask{};
        c.build (mask);
        for (const auto& [bin, gain] : c.expected)
            EXPECT_NEAR (mask[(size_t)bin], gain, 1.0e-5f) << c.name << " bin " << bin;
    }

    // A bin standing 12 dB above the band's median takes more of the depth than its neighbours.
    auto peaked = flat;
    // The spectrum holds powers, so 100 against the other bins' 1 is 20 dB.
    peaked[30] = 100.0f;
    Mask mask{};
    engine::surgicalMask (mask, depth, 24, 53, peaked.data());
    // The extra cut spreads beyond the peak: bin 29, next to it, is cut more than bin 27, three
    // bins away. Even the peak bin may not be cut by more than the depth.
    EXPECT_LT (mask[30], mask[29]);
    EXPECT_LT (mask[29], mask[27]);
    EXPECT_GE (mask[30], a);
}

// The engine's target mask after every chunk is its style's mask of that
// chunk's depth, band and (Surgical) detector powers, while the band moves
// and the depth holds at its range for many chunks.
TEST (SibbetEngine, TheTargetMaskIsTheStylesMaskOfEveryChunk)
{
    const int n = 48000;
    const auto left = Signals::esses (n, Signals::every (4800, 3600, 4), 0.6f, 0.05f);
    const auto right = Signals::hissNoise (n, 0.4f, 5);
    for (int style : { 0, 1, 2 })
    {
        EngineHarness h (48000.0, 2);
        h.params = EngineHarness::reducing();
        h.params.style = style;
        // A small range makes the depth reach its limit early and stay there, which gives the held
        // chunks counted below.
        h.params.rangeDb = 4.0f;
        std::vector<std::vector<float>> io{ left, right };
        float* channels[2] = { io[0].data(), io[1].data() };
        int mismatches = 0, heldDepthChunks = 0;
        float previousDepth = -1.0f;
        for (int start = 0, block = 0; start < n; ++block)
        {
            // Blocks of 17 and 100 samples give uneven chunks: 17 alone, or 48, 48 and 4. The
            // masks must therefore match whatever the chunk length.
            const int end = std::min (n, start + (block % 3 == 0 ? 17 : 100));
            // The band edge moves every 20 blocks, so it also changes while the depth stands
            // still.
            h.params.bandLoHz = block % 40 < 20 ? 4500.0f : 6000.0f;
            h.engine.setParameters (h.params);
            h.engine.beginBlock (false);
            for (int offset = start; offset < end; offset += 48)
            {
                h.engine.process (channels, 2, offset, std::min (48, end - offset), nullptr);
                const float depth = h.engine.depthDb();
                // previousDepth starts at -1, so the first chunk cannot count as held.
                heldDepthChunks += depth > 0.0f && depth == previousDepth ? 1 : 0;
                previousDepth = depth;
                engine::Mask expected;
                if (style == 0)
                    engine::smoothMask (expected, depth, h.engine.lowBin(), 187.5f);
                else if (style == 1)
                    engine::splitMask (expected, depth, h.engine.lowBin(), h.engine.highBin());
                else
                    engine::surgicalMask (expected, depth, h.engine.lowBin(), h.engine.highBin(),
                                          h.engine.detector().powerSpectrum().data());
                // The comparison is exact, since the same function gets the same inputs.
                // Mismatches are counted so that a failing style reports once instead of once per
                // chunk.
                mismatches += expected != h.engine.targetGains() ? 1 : 0;
            }
            start = end;
        }
        // Makes sure the hard case took place: a mask rebuilt only when the depth changes would go
        // stale in these chunks as the band or the powers move.
        EXPECT_GT (heldDepthChunks, 100) << style;
        EXPECT_EQ (mismatches, 0) << "style " << style;
    }
}

TEST (SibbetEngine, MonoInputInSidesReducesNothing)
{
    const int n = 48000;
    const auto input = Signals::esses (n, Signals::every (9600, 3000, 4));

    for (int stereoMode : { 0, 2 })
    {
        EngineHarness h (48000.0, 1);
        h.params = EngineHarness::reducing();
        h.params.stereoMode = stereoMode;
        // One chunk per run, so depthDb is read after each 48 samples and a short peak in the
        // depth is not missed. 48000 is a multiple of 48, so the last part ends exactly at the end
        // of the input.
        h.blockSize = 48;
        std::vector<std::vector<float>> io{ input };
        float deepest = 0.0f;
        for (int start = 0; start < n; start += 48)
        {
            std::vector<std::vector<float>> part (
                1, std::vector<float> (input.begin() + start, input.begin() + start + 48));
            h.run (part);
            std::copy (part[0].begin(), part[0].end(), io[0].begin() + start);
            deepest = std::max (deepest, h.engine.depthDb());
        }

        if (stereoMode == 0)
        {
            EXPECT_GT (deepest, 3.0f); // the same signal is de-essed in Stereo mode
            continue;
        }
        EXPECT_EQ (deepest, 0.0f);
        // The reference is 191 zeros followed by the input without its last 191 samples, which
        // have not left the engine by the end.
        std::vector<float> delayed ((size_t)n, 0.0f);
        std::copy (input.begin(), input.end() - 191, delayed.begin() + 191);
        EXPECT_LT (maxAbsDifference (io[0], delayed), 2.0e-6f);
    }
}

// With the channels linked (or where the link does not apply) both channels
// take the same mask, so a channel at half level stays at half level.
TEST (SibbetEngine, LinkAtOrAbove99Point5SharesTheMask)
{
    struct Case
    {
        float link;
        int style, stereoMode;
        bool shared;
    };
    // Style 0 shares one mask even with the link at 0. Styles 1 and 2 share it from 99.5 up and
    // part at 50 as well as at 0.
    const Case cases[] = {
        { 99.5f, 2, 0, true }, { 100.0f, 1, 0, true }, { 0.0f, 0, 0, true },
        { 0.0f, 2, 0, false }, { 50.0f, 1, 0, false },
    };

    const int n = 24000;
    const auto left = Signals::esses (n, Signals::every (6000, 3000, 4));
    for (const auto& c : cases)
    {
        EngineHarness h;
        h.params = EngineHarness::reducing();
        h.params.channelLink = c.link;
        h.params.style = c.style;
        h.params.stereoMode = c.stereoMode;
        std::vector<float> right (left.size());
        for (size_t i = 0; i < left.size(); ++i)
            right[i] = 0.25f * left[i];
        std::vector<std::vector<float>> io{ left, right };
        h.run (io);

        // The right input is 0.25 of the left. One common mask keeps that ratio in the output
        // sample by sample, while masks of their own break it, so worst tells the two apart.
        float worst = 0.0f;
        for (size_t i = 0; i < left.size(); ++i)
            worst = std::max (worst, std::abs (io[1][i] - 0.25f * io[0][i]));
        if (c.shared)
            EXPECT_LT (worst, 1.0e-5f) << c.link << " style " << c.style;
        else
            EXPECT_GT (worst, 1.0e-3f) << c.link << " style " << c.style;
    }
}

TEST (SibbetEngine, LatencySwitchFadesOutAndInOver5Ms)
{
    EngineHarness h;
    h.blockSize = 48;
    std::vector<std::vector<float>> io{ std::vector<float> (4800, 0.5f), std::vector<float> (4800, 0.5f) };
    h.run (io); // settle on the Precise path

    h.live = true;
    bool wasLive = false;
    int samplesToSwitch = -1, samplesToIdle = -1;
    // 40 chunks are 1920 samples, four times the expected 480. If the switch or the idle state
    // never comes, its count stays at -1 and fails the lower bound.
    for (int chunk = 0; chunk < 40; ++chunk)
    {
        std::vector<std::vector<float>> part{ std::vector<float> (48, 0.5f), std::vector<float> (48, 0.5f) };
        h.run (part);
        // Counts the samples before this chunk, while samplesToIdle includes its chunk. A switch
        // in the fifth chunk gives 4 x 48 = 192, one in the sixth 240, and these are the two
        // values the bounds allow.
        if (h.engine.isLive() && !wasLive)
            samplesToSwitch = chunk * 48;
        wasLive = h.engine.isLive();
        if (h.engine.crossfadeState() == 0 && samplesToIdle < 0)
            samplesToIdle = (chunk + 1) * 48;
    }
    // 240 samples down, 240 up (5 ms each at 48 kHz), give or take a
    // sample of rounding in the position's steps.
    EXPECT_GE (samplesToSwitch, 240 - 48);
    EXPECT_LE (samplesToSwitch, 240);
    EXPECT_GE (samplesToIdle, 480);
    EXPECT_LE (samplesToIdle, 480 + 48);

    struct Case
    {
        int from, to;
        bool fades;
    };
    // On the Live path styles 1 and 2 change over without a fade, while going to or from style 0
    // needs one.
    const Case styleCases[] = { { 1, 2, false }, { 2, 1, false }, { 2, 0, true }, { 0, 1, true } };
    for (const auto& c : styleCases)
    {
        EngineHarness live;
        live.live = true;
        live.params.style = c.from;
        std::vector<std::vector<float>> block{ std::vector<float> (480, 0.1f), std::vector<float> (480, 0.1f) };
        // 480 samples are as long as a whole fade down and up, so the engine should be idle before
        // the style changes.
        live.run (block);
        live.params.style = c.to;
        live.engine.setParameters (live.params);
        live.engine.beginBlock (true);
        // No audio is processed after the change, so the fade must already have been started by
        // setParameters or beginBlock.
        EXPECT_EQ (live.engine.crossfadeState() != 0, c.fades) << c.from << " -> " << c.to;
    }
}

// The Live band split is an all-pass sum: its removed part is what the band
// gain took away, and with nothing cut the output is the input, phase-shifted.
TEST (SibbetEngine, LiveSplitRemovedPartIsWhatWasCut)
{
    EngineHarness h;
    h.live = true;
    h.params = EngineHarness::reducing();
    h.params.style = 1;
    const int n = 24000;
    const auto input = Signals::esses (n, Signals::every (6000, 3000, 4));
    std::vector<std::vector<float>> io{ input, input };
    std::vector<std::vector<float>> removed;
    h.run (io, &removed);

    // x + removed is the all-pass sum; output = sum - (1 - e) band, so the
    // difference sum - output is never negative energy and is zero outside esses.
    double cut = 0.0;
    // Input and output are taken at the same index, without the 191-sample shift of the Precise
    // path. Absolute values keep positive and negative samples from cancelling.
    for (int i = 0; i < n; ++i)
        cut += std::abs (input[(size_t)i] + removed[0][(size_t)i] - io[0][(size_t)i]);
    // Shows that something was cut; otherwise the equality below would also hold for an engine
    // that never reduces.
    EXPECT_GT (cut, 1.0);
    // With nothing cut, removed is output minus input: an input of 0.2 that leaves as 0.15 has a
    // removed part of -0.05, and the sum gives the output back.
    for (int i = 0; i < 4000; ++i)
        EXPECT_NEAR (input[(size_t)i] + removed[0][(size_t)i], io[0][(size_t)i], 1.0e-5f) << i;
}
