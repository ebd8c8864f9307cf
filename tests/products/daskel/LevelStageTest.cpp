#include "products/daskel/chain/LevelStage.h"
#include "tests/products/daskel/ChainTestHelpers.h"

#include <gtest/gtest.h>

using daskel::LevelStage;
using daskel::test::StereoBlock;

namespace
{
constexpr double kRate = 48000.0;

// A 997 Hz sine in both channels; at amplitude a it reads 20·log10 (a) LUFS
// summed over the two channels (a full-scale sine in one channel is −3.01).
void runTone (LevelStage& stage, float amplitude, double seconds, std::vector<float>* gains = nullptr)
{
    const int block = 480;
    static int position = 0;
    for (int done = 0; done < (int)(seconds * kRate); done += block)
    {
        StereoBlock b (block,
                       [amplitude] (int, int i) { return daskel::test::sine (997.0, kRate, position + i, amplitude); });
        stage.process (b.pointers(), block);
        position += block;
        if (gains != nullptr)
            gains->push_back (stage.riderGainDb);
    }
}

LevelStage riderStage (int revision, float speed = 1.0f, float range = 6.0f)
{
    LevelStage stage;
    stage.setRevision (revision);
    stage.prepare (kRate, 2);
    stage.params.speed = speed;
    stage.params.range = range;
    return stage;
}
} // namespace

// Revision 2 reads the gated loudness of both channels summed; revision 1 the
// short-term loudness per channel, about 3 dB lower for identical channels.
TEST (LevelStage, ATwentyLufsToneRidesToTheTarget)
{
    struct Case
    {
        int revision;
        float gainDb;
    };
    for (const auto& c : { Case{ 2, 2.0f }, Case{ 1, 5.01f } })
    {
        auto stage = riderStage (c.revision);
        runTone (stage, 0.1f, 5.0);
        EXPECT_NEAR (stage.riderGainDb, c.gainDb, 0.05f) << "revision " << c.revision;
    }
}

// riderSpeed 0 moves the gain 1 dB a second, 1 moves it 8 dB a second.
TEST (LevelStage, RiderSlewsOneToEightDecibelsASecond)
{
    struct Case
    {
        float speed;
        double dbPerSecond;
    };
    for (const auto& c : { Case{ 0.0f, 1.0 }, Case{ 1.0f, 8.0 }, Case{ 0.5f, 4.5 } })
    {
        auto stage = riderStage (2, c.speed, 12.0f);
        std::vector<float> gains;              // one a block of 10 ms
        runTone (stage, 0.0158f, 1.0, &gains); // −36 LUFS: the target is +12 dB, beyond reach
        ASSERT_GT (gains[99], gains[90]);
        EXPECT_NEAR (gains[99] - gains[89], c.dbPerSecond * 0.1, c.dbPerSecond * 0.1 * 0.005) << "speed " << c.speed;
    }
}

TEST (LevelStage, RangeZeroAndSilenceHoldTheGain)
{
    auto held = riderStage (2, 1.0f, 0.0f);
    runTone (held, 0.0158f, 3.0);
    EXPECT_EQ (held.riderGainDb, 0.0f);

    // Nothing above the absolute gate: the target never moves.
    auto silent = riderStage (2);
    runTone (silent, 0.0f, 3.0);
    EXPECT_EQ (silent.riderGainDb, 0.0f);
    EXPECT_EQ (silent.gatedLoudnessLufs(), -100.0f);
}

// With the limiter fully on, no sample leaves above the ceiling.
TEST (LevelStage, NoSampleAboveTheCeiling)
{
    for (float ceilingDb : { -1.0f, -6.0f, 0.0f })
    {
        LevelStage stage;
        stage.prepare (kRate, 2);
        stage.params.riderOn = false;
        stage.params.ceilingDb = ceilingDb;
        const float ceiling = std::pow (10.0f, ceilingDb / 20.0f);
        uint32_t seed = 99u;
        for (int block = 0; block < 200; ++block)
        {
            StereoBlock b (256,
                           [&seed, block] (int, int i)
                           {
                               seed = seed * 1664525u + 1013904223u;
                               const float noise = (float)((double)seed / 4294967296.0 * 2.0 - 1.0);
                               return (i + block) % 61 == 0 ? 8.0f * noise : 1.5f * noise;
                           });
            stage.process (b.pointers(), 256);
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_LE (std::abs (b.left[(size_t)i]), ceiling * (1.0f + 1.0e-6f))
                    << ceilingDb << " dB, block " << block;
                ASSERT_LE (std::abs (b.right[(size_t)i]), ceiling * (1.0f + 1.0e-6f))
                    << ceilingDb << " dB, block " << block;
            }
        }
    }
}

// Input beyond ±10000 is limited before anything else; non-finite input is silence.
TEST (LevelStage, InputGuard)
{
    LevelStage stage;
    stage.prepare (kRate, 2);
    stage.params.riderOn = false;
    stage.params.limiterOn = false;
    StereoBlock b (4,
                   [] (int c, int i) { return c == 0 ? (i % 2 == 0 ? 1.0e6f : -1.0e6f) : (i == 0 ? NAN : INFINITY); });
    stage.process (b.pointers(), 4);
    EXPECT_EQ (b.left[0], 10000.0f);
    EXPECT_EQ (b.left[1], -10000.0f);
    EXPECT_EQ (b.right[0], 0.0f);
    EXPECT_EQ (b.right[1], 0.0f);
}
