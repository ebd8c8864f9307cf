/*
 * Renders known signals through the channel path of the summing engine and checks samples, the
 * published gain reduction or the chosen tone row against worked values. Most cases hand a signal
 * to run, which asks a lambda for settings at the start of a block, so comparing start with a
 * sample index places a change on a block edge. Fades are then measured from that index at 48 kHz.
 * The last two tests skip run: one calls process directly to see its return value and peaks, the
 * other calls the clipping curve on its own.
 */
#include "tests/products/fennock/EngineHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fennock;
using namespace fennock::test;

namespace
{
dsp::SummingEngine preparedChannel (int channels = 2, int block = 256)
{
    dsp::SummingEngine engine;
    engine.prepare (kRate, channels, block);
    return engine;
}

// Left carries 97 Hz and right 137 Hz under a shared 2300 Hz tone, so swapped or summed channels
// would fail a comparison. The peak stays within 0.6.
Signal music (int n)
{
    return Signal (n, [] (int c, int i) { return sine (97.0 + 40.0 * c, i, 0.4f) + sine (2300.0, i, 0.2f); });
}
} // namespace

TEST (FennockChannelEngine, NeutralSettingsAreBitExact)
{
    struct Case
    {
        const char* what;
        float tone, busSaturation;
    };
    // One factor is zero while the other stays at 1, so either zero must be enough to switch the
    // tone stage off.
    const Case cases[] = { { "tone 0", 0.0f, 1.0f }, { "bus at all saturation 0", 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        auto engine = prepared();
        const auto input = music (4800);
        const auto output = run (engine, input, 256,
                                 [&] (int)
                                 {
                                     auto s = channelAt (c.tone);
                                     s.channel.busSaturation = c.busSaturation;
                                     return s;
                                 });
        // Whole vectors are compared for equality, so a single sample of delay or one rounding
        // step in the path fails the test.
        EXPECT_EQ (output.left, input.left) << c.what;
        EXPECT_EQ (output.right, input.right) << c.what;
    }
}

TEST (FennockChannelEngine, ToneAmountStopsAtTwo)
{
    const auto at = [] (float busSaturation)
    {
        // A new engine for each render keeps filter and ramp state of one setting out of the next.
        auto engine = prepared();
        return run (engine, music (9600), 256,
                    [&] (int)
                    {
                        auto s = channelAt (1.0f);
                        s.channel.busSaturation = busSaturation;
                        return s;
                    });
    };
    const auto ceiling = at (2.0f);
    EXPECT_EQ (ceiling.left, at (3.5f).left);
    // Guards the equality above: it would also hold if the bus factor had no effect at all.
    EXPECT_NE (ceiling.left, at (1.0f).left);
}

TEST (FennockChannelEngine, MuteAndSoloMuteFadeLinearlyInTenMilliseconds)
{
    for (const bool solo : { false, true })
    {
        // Blocks of 64 make sample 128 a block start, so the mute arrives exactly there and not at
        // the next edge.
        auto engine = preparedChannel (2, 64);
        const auto output = run (engine, Signal (1200, [] (int, int) { return 0.5f; }), 64,
                                 [&] (int start)
                                 {
                                     auto s = channelAt (0.0f);
                                     (solo ? s.channel.soloMuted : s.channel.mute) = start >= 128;
                                     return s;
                                 });
        EXPECT_EQ (output.left[127], 0.5f);
        // Ten milliseconds are 480 samples and the gain already drops on the first muted sample,
        // hence k + 1: k = 239 gives 0.5 · (1 − 240/480) = 0.25.
        for (int k : { 0, 100, 239, 478 })
            EXPECT_NEAR (output.left[(size_t)(128 + k)], 0.5f * (1.0f - (float)(k + 1) / 480.0f), 1.0e-5f) << k;
        EXPECT_NEAR (output.left[128 + 479], 0.0f, 1.0e-5f);
        // The end of the ramp may carry rounding, but shortly after it the output must be exact
        // zero, not a small residue.
        EXPECT_EQ (output.left[128 + 481], 0.0f);
        EXPECT_EQ (output.left[1199], 0.0f);
    }
}

TEST (FennockChannelEngine, TrimRampsLinearlyAndIsHeldAtTwelveDecibels)
{
    auto engine = preparedChannel (2, 64);
    const auto output = run (engine, Signal (4096, [] (int, int) { return 0.1f; }), 64,
                             [] (int start) { return channelAt (0.0f, start >= 64 ? 30.0f : 0.0f); });
    // Gain moves by 1.0 in 20 ms, which is 1/960 per sample. For k = 500 that gives 0.1 · (1 +
    // 501/960), about 0.152.
    const float step = 1.0f / (0.02f * (float)kRate);
    for (int k : { 0, 500, 1000 })
        EXPECT_NEAR (output.left[(size_t)(64 + k)], 0.1f * (1.0f + (float)(k + 1) * step), 1.0e-5f) << k;
    // The 30 dB asked for is held at 12 dB, a gain of about 3.98. Getting there from 1 takes some
    // 2862 samples, so the ramp has ended well before this one.
    EXPECT_NEAR (output.left[4095], 0.1f * std::pow (10.0f, 12.0f / 20.0f), 1.0e-5f);
}

TEST (FennockChannelEngine, CompressorSettlesAtTheSoftLimitedReductionAndNeverPassesSixDecibels)
{
    struct Case
    {
        float level, expectedDb;
    };
    // COMP 100 %: threshold −32 dB. A constant 20 dB above it settles at 6·tanh((20/3)/6).
    const Case cases[] = { { std::pow (10.0f, -12.0f / 20.0f), 6.0f * std::tanh ((20.0f / 3.0f) / 6.0f) },
                           { 5000.0f, 6.0f } };
    for (const auto& c : cases)
    {
        auto engine = prepared();
        // Two seconds of constant level let the detector settle. The rendered audio is dropped
        // because the reduction is read from the engine.
        run (engine, Signal (96000, [&] (int, int) { return c.level; }), 256,
             [] (int) { return channelAt (0.0f, 0.0f, 1.0f); });
        const float reduction = engine.channel.publishedReductionDb();
        EXPECT_NEAR (reduction, c.expectedDb, 0.02f) << c.level;
        // The tolerance above would let 6.02 dB pass, so the upper bound is checked separately and
        // without slack.
        EXPECT_LE (reduction, 6.0f);
    }

    auto idle = prepared();
    run (idle, music (4800), 256, [] (int) { return channelAt (0.0f); });
    EXPECT_EQ (idle.channel.publishedReductionDb(), 0.0f);
}

TEST (FennockChannelEngine, AVariationChangeReconfiguresTheToneAtTheNextBlock)
{
    auto engine = prepared();
    auto input = music (512);
    run (engine, input, 256,
         [] (int start)
         {
             auto s = channelAt (1.0f);
             s.channel.varSlot = start < 256 ? 3 : 4;
             return s;
         });
    // Read after the second block, so this is the row of slot 4. The engine below stays on slot 3
    // and must show another frequency, which proves that the switch replaced the row.
    EXPECT_FLOAT_EQ (engine.channel.toneModel().currentRow().lowHz, 48.65767f);

    auto other = prepared();
    run (other, music (256), 256,
         [] (int)
         {
             auto s = channelAt (1.0f);
             s.channel.varSlot = 3;
             return s;
         });
    EXPECT_FLOAT_EQ (other.channel.toneModel().currentRow().lowHz, 68.50349f);
}

TEST (FennockChannelEngine, BypassCrossfadesInTwelveMillisecondsAndTheFirstBlockJumps)
{
    auto engine = preparedChannel (2, 64);
    const auto output = run (engine, Signal (2000, [] (int, int) { return 0.25f; }), 64,
                             [] (int start)
                             {
                                 auto s = channelAt (0.0f, 6.0f);
                                 s.bypass = start >= 1024;
                                 return s;
                             });
    // 6 dB on 0.25 is about 0.499. The bypass starts at 1024, late enough for the trim to have
    // settled.
    const float wet = 0.25f * std::pow (10.0f, 6.0f / 20.0f);
    EXPECT_NEAR (output.left[1023], wet, 1.0e-6f);
    // Index 287 is the 288th of 576 samples, so dry and wet weigh the same: about 0.374.
    EXPECT_NEAR (output.left[1024 + 287], 0.5f * (wet + 0.25f), 1.0e-3f); // halfway through 576 samples
    EXPECT_NEAR (output.left[1024 + 575], 0.25f, 1.0e-5f);
    EXPECT_EQ (output.left[1024 + 600], 0.25f);

    auto bypassed = preparedChannel (2, 64);
    const auto first = run (bypassed, Signal (64, [] (int, int) { return 0.25f; }), 64,
                            [] (int)
                            {
                                auto s = channelAt (0.0f, 6.0f);
                                s.bypass = true;
                                return s;
                            });
    // With no earlier output to fade from, an engine that starts bypassed must be dry from its
    // first sample.
    EXPECT_EQ (first.left[0], 0.25f);
}

TEST (FennockChannelEngine, BadInputBecomesSilenceAndMonoPublishesEqualPeaks)
{
    // Finite values count as bad too once their magnitude is large enough: −1e6 is already
    // silenced, while the compressor test above feeds 5000 and expects it to be processed.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 2.0e6f, -1.0e6f };
    for (const float value : bad)
    {
        auto engine = preparedChannel (1, 64);
        float samples[64];
        std::fill (std::begin (samples), std::end (samples), value);
        float* ptrs[1] = { samples };
        dsp::SummingEngine::Peaks peaks;
        // Tone, trim and compressor are all turned up, so a NaN that reached one of their states
        // would show in the output.
        ASSERT_TRUE (engine.process (ptrs, 1, 64, channelAt (1.0f, 12.0f, 1.0f), peaks));
        for (float y : samples)
            EXPECT_EQ (y, 0.0f) << value;
        EXPECT_EQ (peaks.left, peaks.right);
    }

    auto engine = preparedChannel (1, 64);
    float samples[64];
    std::fill (std::begin (samples), std::end (samples), 0.3f);
    float* ptrs[1] = { samples };
    dsp::SummingEngine::Peaks peaks;
    ASSERT_TRUE (engine.process (ptrs, 1, 64, channelAt (0.0f), peaks));
    EXPECT_EQ (peaks.left, 0.3f);
    EXPECT_EQ (peaks.right, 0.3f);
    // Zero samples or zero channels make process return false, which callers can tell from a
    // rendered block.
    EXPECT_FALSE (engine.process (ptrs, 1, 0, channelAt (0.0f), peaks));
    EXPECT_FALSE (engine.process (ptrs, 0, 64, channelAt (0.0f), peaks));
}

TEST (FennockChannelEngine, SoftClipHoldsItsShape)
{
    struct Case
    {
        float x, y;
    };
    // Both ends must reach the limit of ±1, and x = 1 must give 28/36, about 0.778, so the curve
    // bends well before it.
    const Case cases[] = { { 0.0f, 0.0f }, { 4.97f, 1.0f }, { -100.0f, -1.0f }, { 1.0f, 28.0f / 36.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (dsp::softClip (c.x), c.y, 1.0e-6f) << c.x;
}
