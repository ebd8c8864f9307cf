#include "products/daskel/chain/InputStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::InputStage;
using daskel::test::StereoBlock;

namespace
{
// A stage with only the parts a test wants: the gate passes everything
// (range 0 dB), breath control, cleanup and the high-pass are off.
InputStage plainStage (double rate, int channels = 2)
{
    InputStage stage;
    stage.prepare (rate, channels);
    stage.params.hpOn = false;
    stage.params.gateOn = false;
    stage.params.gateRangeDb = 0.0f;
    stage.params.breathOn = false;
    stage.params.cleanOn = false;
    return stage;
}

// Where the impulse at `at` comes out.
int impulseArrival (InputStage& stage, int n, int at)
{
    StereoBlock block (n, [at] (int, int i) { return i == at ? 1.0f : 0.0f; });
    stage.process (block.pointers(), n);
    for (int i = 0; i < n; ++i)
        if (block.left[(size_t)i] != 0.0f)
            return block.left[(size_t)i] == 1.0f ? i : -i;
    return -1;
}
} // namespace

// The 5 ms look-ahead delays the audio only with the gate on and Track mode off.
TEST (InputStage, LookaheadOnlyWithTheGateOnOutsideTrack)
{
    struct Case
    {
        double rate;
        bool gateOn, track;
        int delay;
    };
    for (const auto& c :
         { Case{ 44100.0, true, false, 221 }, Case{ 48000.0, true, false, 240 }, Case{ 96000.0, true, false, 480 },
           Case{ 48000.0, true, true, 0 }, Case{ 48000.0, false, false, 0 } })
    {
        auto stage = plainStage (c.rate);
        stage.params.gateOn = c.gateOn;
        stage.trackMode = c.track;
        EXPECT_EQ (stage.lookaheadLength, (int)std::round (0.005 * c.rate));
        EXPECT_EQ (impulseArrival (stage, 2048, 100), 100 + c.delay)
            << c.rate << " Hz, gate " << c.gateOn << ", track " << c.track;
    }
}

// Switching the look-ahead in or out crossfades the direct and delayed
// signals over 10 ms with a raised cosine; so does the high-pass.
TEST (InputStage, SwitchesFadeOverTenMilliseconds)
{
    const double rate = 48000.0;
    auto stage = plainStage (rate);
    const auto ramp = [] (int, int i) { return (float)(i % 1000) * 0.001f; };

    StereoBlock settle (1000, ramp);
    stage.process (settle.pointers(), 1000); // look-ahead out

    stage.params.gateOn = true;
    StereoBlock block (1000, ramp);
    const auto input = block.left;
    stage.process (block.pointers(), 1000);
    for (int k : { 1, 120, 240, 360, 479, 480, 600 })
    {
        const double w = k >= 480 ? 1.0 : 0.5 - 0.5 * std::cos (M_PI * k / 480.0);
        const float delayed =
            k - 1 >= 240 ? input[(size_t)(k - 1 - 240)] : (float)((1000 + k - 1 - 240) % 1000) * 0.001f;
        const double expected = (1.0 - w) * input[(size_t)(k - 1)] + w * delayed;
        EXPECT_NEAR (block.left[(size_t)(k - 1)], expected, 1.0e-5) << "sample " << k;
    }

    // Track mode takes it out again, over the same time.
    stage.trackMode = true;
    StereoBlock back (1000, ramp);
    stage.process (back.pointers(), 1000);
    const float direct = 0.239f, delayed = 0.999f; // sample 239, and the one 240 samples before it
    EXPECT_NEAR (back.left[239], 0.5f * direct + 0.5f * delayed, 1.0e-5f);
    for (int i = 480; i < 1000; ++i)
        EXPECT_FLOAT_EQ (back.left[(size_t)i], (float)(i % 1000) * 0.001f);
}

TEST (InputStage, AnalyserSizesFollowTheRate)
{
    struct Case
    {
        double rate;
        int hop, decimation, minLag, maxLag;
        double decimatedRate;
    };
    for (const auto& c : { Case{ 44100.0, 44, 6, 5, 134, 7350.0 }, Case{ 48000.0, 48, 6, 6, 146, 8000.0 },
                           Case{ 96000.0, 96, 12, 6, 146, 8000.0 } })
    {
        InputStage stage;
        stage.prepare (c.rate, 2);
        const auto& s = stage.breathAnalyser().sizes();
        EXPECT_EQ (s.hop, c.hop) << c.rate;
        EXPECT_EQ (s.decimation, c.decimation) << c.rate;
        EXPECT_EQ (s.minLag, c.minLag) << c.rate;
        EXPECT_EQ (s.maxLag, c.maxLag) << c.rate;
        EXPECT_DOUBLE_EQ (s.decimatedRate, c.decimatedRate) << c.rate;
    }
}

// The breath floor is the higher of 1 − amount and −14 dB × amount, never 0.
TEST (InputStage, BreathFloors)
{
    struct Case
    {
        float amount, floor;
    };
    for (const auto& c : { Case{ 1.0f, 0.199526f }, Case{ 0.5f, 0.5f }, Case{ 0.0f, 1.0f }, Case{ 0.9f, 0.234423f } })
    {
        daskel::BreathAnalyser analyser;
        analyser.prepare (48000.0, 2);
        analyser.setBlockSettings (true, c.amount, 0.5f);
        EXPECT_NEAR (analyser.floorGain(), c.floor, 1.0e-5f) << c.amount;
    }
}

// A breath after a sung phrase, with silence before it, is lowered to the
// floor; a steady sung tone never is.
TEST (InputStage, BreathBetweenPhrasesIsLoweredAndASteadyToneIsNot)
{
    const double rate = 48000.0;
    auto stage = plainStage (rate);
    stage.params.breathOn = true;
    stage.params.breathAmount = 1.0f;

    uint32_t seed = 12345u;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float)((double)seed / 4294967296.0 * 2.0 - 1.0);
    };

    // 0.5 s silence, 1 s of a 180 Hz sawtooth voice, then 0.4 s of soft low-passed noise.
    float lowpassed = 0.0f;
    const int silence = 24000, phrase = 48000, breath = 19200;
    StereoBlock block (silence + phrase + breath,
                       [&] (int channel, int i)
                       {
                           if (channel == 1)
                               return 0.0f; // filled below
                           if (i < silence)
                               return 0.0f;
                           if (i < silence + phrase)
                           {
                               // A sung note: a sawtooth with vibrato and a little breath noise.
                               const double s = (double)(i - silence) / rate;
                               const double t = 180.0 * s + 5.4 / (2.0 * M_PI * 5.5) * std::sin (2.0 * M_PI * 5.5 * s);
                               return 0.25f * (float)(2.0 * (t - std::floor (t)) - 1.0) + 0.05f * noise();
                           }
                           lowpassed += 0.15f * (noise() - lowpassed);
                           return 0.004f * lowpassed;
                       });
    block.right = block.left;

    float lowestBreathGain = 1.0f;
    bool activeDuringPhrase = false;
    for (int start = 0; start < block.size(); start += 480)
    {
        float* chunk[2] = { block.left.data() + start, block.right.data() + start };
        stage.process (chunk, 480);
        if (start + 480 <= silence + phrase)
            activeDuringPhrase = activeDuringPhrase || stage.breathAnalyser().breathActive();
        else
            lowestBreathGain = std::min (lowestBreathGain, stage.breathGain);
    }
    EXPECT_FALSE (activeDuringPhrase);
    EXPECT_TRUE (stage.breathAnalyser().breathActive());
    EXPECT_NEAR (lowestBreathGain, 0.1995f, 0.01f);

    // A steady tone: voiced throughout, never 80 ms unvoiced.
    auto steady = plainStage (rate);
    steady.params.breathOn = true;
    steady.params.breathAmount = 1.0f;
    for (int start = 0; start < 96000; start += 480)
    {
        StereoBlock tone (480,
                          [start, rate] (int, int i) { return daskel::test::sine (220.0, rate, start + i, 0.3f); });
        steady.process (tone.pointers(), 480);
        EXPECT_FALSE (steady.breathAnalyser().breathActive()) << "at sample " << start;
        EXPECT_EQ (steady.breathGain, 1.0f);
    }
}

// Revision 2 is a fourth-order Butterworth (−3 dB at the corner), revision 1
// two softer sections (about −12 dB); a revision change redesigns at the next block.
TEST (InputStage, HighPassPerRevision)
{
    const double rate = 48000.0;
    const auto cornerLevelDb = [rate] (InputStage& stage)
    {
        StereoBlock block (9600, [rate] (int, int i) { return daskel::test::sine (200.0, rate, i); });
        stage.process (block.pointers(), 9600);
        return daskel::test::rmsDb (block.left, 4800, 9600) + 3.0103;
    };

    auto stage = plainStage (rate);
    stage.params.hpOn = true;
    stage.params.hpFrequency = 200.0f;
    EXPECT_NEAR (cornerLevelDb (stage), -3.01, 0.05);

    stage.setRevision (1);
    EXPECT_EQ (stage.revision, 1);
    const double legacy = cornerLevelDb (stage);
    EXPECT_NEAR (legacy, -12.0, 0.3);

    stage.setRevision (2);
    EXPECT_NEAR (cornerLevelDb (stage), -3.01, 0.05);
}

// One prepared channel: the second buffer is never touched.
TEST (InputStage, MonoLeavesTheSecondChannelAlone)
{
    auto stage = plainStage (48000.0, 1);
    stage.params.hpOn = true;
    StereoBlock block (512, [] (int c, int i) { return c == 0 ? daskel::test::sine (50.0, 48000.0, i) : 7.0f; });
    stage.process (block.pointers(), 512);
    for (float v : block.right)
        ASSERT_EQ (v, 7.0f);
    EXPECT_NE (block.left[300], daskel::test::sine (50.0, 48000.0, 300));
}
