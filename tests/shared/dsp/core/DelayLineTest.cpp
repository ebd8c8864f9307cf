#include "shared/dsp/core/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace talvane::dsp;

TEST (DelayLine, IntegerAndCubicReadsAgree)
{
    DelayLine line;
    line.setSize (60);
    EXPECT_EQ (line.getSize(), 64);

    for (int i = 0; i < 40; ++i)
        line.write ((float)(i * i % 17) - 3.0f);

    EXPECT_EQ (line.readInt (0), line.readInt (1));
    EXPECT_EQ (line.readCubic (0.5f), line.readCubic (1.0f));
    EXPECT_EQ (line.readCubic (3.0f), line.readInt (3));
    EXPECT_EQ (line.readInt (3), (float)(36 * 36 % 17) - 3.0f); // written 3 samples before the newest
    EXPECT_EQ (line.readCubic (7.0f), line.readInt (7));
}

TEST (DelayLine, CubicReadInterpolatesLinesAndRampsExactly)
{
    DelayLine line;
    line.setSize (32);
    for (int i = 0; i < 20; ++i)
        line.write ((float)i);

    // Newest is 19; d behind it is 19 - d, and Catmull-Rom reproduces a ramp.
    EXPECT_NEAR (line.readCubic (2.25f), 16.75f, 1e-5f);
    EXPECT_NEAR (line.readCubic (5.5f), 13.5f, 1e-5f);
}

TEST (DelayLine, ClearedLineReadsSilenceUntilRefilled)
{
    DelayLine line;
    line.setSize (16);
    for (int i = 0; i < 40; ++i)
        line.write (1.0f);

    const int index = line.getWriteIndex();
    line.clear();
    EXPECT_EQ (line.getWriteIndex(), index);

    for (int d = 1; d < 16; ++d)
        EXPECT_EQ (line.readInt (d), 0.0f) << d;
    EXPECT_EQ (line.readCubic (4.5f), 0.0f);

    line.write (2.0f);
    line.write (3.0f);
    EXPECT_EQ (line.readInt (1), 2.0f);
    EXPECT_EQ (line.readInt (2), 0.0f);
    EXPECT_NEAR (line.readCubic (1.0f), 2.0f, 1e-6f);

    for (int i = 0; i < 16; ++i)
        line.write (5.0f);
    EXPECT_EQ (line.readInt (15), 5.0f);
}

TEST (DelayLine, OddLengthRule)
{
    EXPECT_EQ (oddLength (83.0, 48000.0), 3985);
    EXPECT_EQ (oddLength (13.1, 48000.0), 629);
    EXPECT_EQ (oddLength (0.01, 48000.0), 3);
    EXPECT_EQ (nextPowerOfTwo (3985 + 12), 4096);
    EXPECT_EQ (nextPowerOfTwo (4096), 4096);
}

// The block forms give what the sample forms give at each sample: one line is written a block at a time and read
// for the whole block afterwards, the other written and read sample by sample, over a clear and the ring's wrap.
TEST (DelayLine, BlockFormsReadAsTheSampleFormsDo)
{
    struct Case
    {
        int warmUp;     // samples before the clear (0: no clear)
        int afterClear; // samples between the clear and the block
        float d;
    };
    const Case cases[] = { { 0, 5, 3.0f }, { 100, 0, 2.5f }, { 100, 3, 4.25f }, { 37, 20, 6.75f }, { 90, 50, 1.0f } };
    constexpr int block = 23;

    int seed = 1;
    auto next = [&seed] { return (float)((seed = seed * 75 % 65537) % 2001) / 1000.0f - 1.0f; };

    for (const auto& c : cases)
    {
        DelayLine blockLine, sampleLine;
        blockLine.setSize (32);
        sampleLine.setSize (32);
        for (int i = 0; i < c.warmUp; ++i)
        {
            const float x = next();
            blockLine.write (x);
            sampleLine.write (x);
        }
        if (c.warmUp > 0)
        {
            blockLine.clear();
            sampleLine.clear();
        }

        std::vector<float> x ((size_t)(c.afterClear + block));
        for (auto& v : x)
            v = next();
        for (int i = 0; i < c.afterClear; ++i)
            sampleLine.write (x[(size_t)i]);
        blockLine.write (x.data(), c.afterClear);
        ASSERT_EQ (blockLine.getWriteIndex(), sampleLine.getWriteIndex());
        ASSERT_EQ (blockLine.getFilled(), sampleLine.getFilled());

        const int at = blockLine.getWriteIndex() + 1, written = blockLine.getFilled() + 1;
        blockLine.write (x.data() + c.afterClear, block);

        float ints[block], cubics[block] = {}, windows[block], fractions[block];
        int starts[block];
        blockLine.readIntRun (at, written, (int)c.d, ints, block);
        blockLine.addCubicTap (at, written, c.d, 0.5f, cubics, block);
        for (int k = 0; k < block; ++k)
        {
            starts[k] = blockLine.windowStart (at + k, (int)c.d);
            fractions[k] = c.d - (float)(int)c.d;
        }
        DelayLine::cubicWindows (blockLine.data(), starts, fractions, windows, block);

        for (int k = 0; k < block; ++k)
        {
            sampleLine.write (x[(size_t)(c.afterClear + k)]);
            EXPECT_EQ (ints[k], sampleLine.readInt ((int)c.d)) << c.warmUp << " " << k;
            EXPECT_EQ (cubics[k], sampleLine.readCubic (c.d) * 0.5f) << c.warmUp << " " << k;
            // Windows know nothing of clears: only where every point was written they must agree.
            if ((int)c.d + 2 < c.afterClear + k + 1 || c.warmUp == 0)
            {
                EXPECT_EQ (windows[k], sampleLine.readCubic (c.d)) << c.warmUp << " " << k;
            }
        }
    }
}

TEST (DelayLine, LagrangeReadIsExactOnSamplesAndCubics)
{
    DelayLine line;
    line.setSize (64);
    // x[k] (written k writes ago) follows a cubic in k, which four-point Lagrange reproduces.
    const auto cubicAt = [] (double k) { return 0.01 * k * k * k - 0.2 * k * k + k - 3.0; };
    for (int k = 40; k >= 1; --k)
        line.write ((float)cubicAt (k));

    for (const double d : { 3.0, 4.25, 7.5, 19.9, 30.0 })
        EXPECT_NEAR (line.readLagrange (d), cubicAt (d), 1.0e-4) << d;
    EXPECT_EQ (line.readLagrange (5.0), (float)cubicAt (5.0)); // whole delays read the sample itself

    // Clamped to [3, size - 6].
    EXPECT_EQ (line.readLagrange (0.5), line.readLagrange (3.0));
    EXPECT_EQ (line.readLagrange (100.0), line.readLagrange (58.0));
    EXPECT_EQ (line.readLagrange (std::nan ("")), line.readLagrange (58.0));
}

// A run of reads made after a stretch of writes sees the line as each sample's own read did (reads
// that no later write of the stretch overwrote).
TEST (DelayLine, LagrangeRunReadsAsEachSampleDidBeforeItsWrite)
{
    struct Case
    {
        int writtenBefore;  // since the clear: reads reaching past it see silence
        double start, step; // delays along the run
    };
    const Case cases[] = { { 200, 3.0, 0.37 }, { 5, 3.5, 0.11 }, { 40, 90.0, -1.3 }, { 500, 80.25, 0.0 } };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (128); // the run wraps the ring
        for (int i = 0; i < 300; ++i)
            line.write (1.0f);
        line.clear();
        for (int i = 0; i < c.writtenBefore; ++i)
            line.write ((float)std::sin (0.3 * i));

        constexpr int n = 40;
        double delays[n];
        float expected[n], samples[n];
        for (int k = 0; k < n; ++k)
        {
            delays[k] = c.start + c.step * k + (k == n - 1 ? 1000.0 : 0.0); // the last past the far end
            samples[k] = (float)std::cos (0.7 * k);
        }
        DelayLine reference = line;
        for (int k = 0; k < n; ++k)
        {
            expected[k] = reference.readLagrange (delays[k]);
            reference.write (samples[k]);
        }

        const int at = line.getWriteIndex(), written = line.getFilled();
        line.write (samples, n);
        float actual[n];
        line.readLagrangeRun (at, written, delays, actual, n);
        for (int k = 0; k < n; ++k)
        {
            ASSERT_EQ (actual[k], expected[k]) << c.writtenBefore << " " << k;
            ASSERT_EQ (line.readLagrangeAt (at + k, std::min (written + k, line.getSize()), delays[k]), expected[k]);
        }
    }
}

TEST (DelayLine, LagrangeReadSeesSilenceBeforeTheLastClear)
{
    DelayLine line;
    line.setSize (32);
    for (int i = 0; i < 40; ++i)
        line.write (1.0f);
    line.clear();
    EXPECT_EQ (line.readLagrange (10.5), 0.0f);

    for (int i = 0; i < 6; ++i)
        line.write (2.0f);
    EXPECT_EQ (line.readLagrange (4.0), 2.0f);  // x[3..6] all written since the clear
    EXPECT_EQ (line.readLagrange (20.0), 0.0f); // all before it
    EXPECT_EQ (line.readLagrange (6.0), 2.0f);  // x[7] and x[8] are silence but weigh 0 here
}

// The single-precision run lands within a few float roundings of the exact one, also across the ring's wrap,
// and reads near the last clear exactly as the exact run does.
TEST (DelayLine, FastLagrangeRunStaysWithinFloatRoundingsOfTheExactRun)
{
    struct Case
    {
        int writtenBefore;
        double start, step;
    };
    const Case cases[] = { { 400, 3.0, 0.37 }, { 400, 200.7, -0.93 }, { 9, 3.5, 0.11 }, { 300, 80.25, 0.0 } };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (256);
        for (int i = 0; i < c.writtenBefore; ++i)
            line.write ((float)(std::sin (0.9 * i) + 0.5 * std::cos (2.3 * i)));
        constexpr int n = 70; // more than one chunk
        double delays[n];
        float samples[n];
        for (int k = 0; k < n; ++k)
        {
            delays[k] = c.start + c.step * k;
            samples[k] = (float)std::cos (0.7 * k);
        }
        const int at = line.getWriteIndex(), written = line.getFilled();
        line.write (samples, n);
        float exact[n], fast[n];
        line.readLagrangeRun (at, written, delays, exact, n);
        line.readLagrangeRunFast (at, written, delays, fast, n);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR (fast[k], exact[k], 1.0e-6f) << c.writtenBefore << " " << k;
    }
}

// The plan and run length the cases below are laid out for in their 256-sample lines (a plan holds more).
constexpr int kPlanReads = 64;
static_assert (kPlanReads <= DelayLine::planLength, "a plan holds the cases' reads");

// A fast run of kPlanReads reads, one of which reaches past the last clear, and any exact run read each sample
// exactly as readLagrangeAt does, bit for bit (the sign of a silent read's zero included): reads wholly before the
// clear, across it, and wholly after it, and a run all before it but for its last read, or wholly.
TEST (DelayLine, FastLagrangeRunNearTheClearReadsAsEachExactRead)
{
    struct Case
    {
        int writtenBefore;
        double start, step;
    };
    const Case cases[] = { { 0, 3.0, 0.37 },    { 10, 40.25, -0.5 }, { 60, 64.5, 0.0 },
                           { 90, 130.0, -0.9 }, { 50, 114.5, 0.0 },  { 50, 115.5, 0.0 } };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (256);
        for (int i = 0; i < 300; ++i)
            line.write (1.0f);
        line.clear();
        for (int i = 0; i < c.writtenBefore; ++i)
            line.write ((float)(std::sin (0.9 * i) - 0.5));
        constexpr int n = kPlanReads;
        double delays[n];
        float samples[n];
        for (int k = 0; k < n; ++k)
        {
            delays[k] = c.start + c.step * k;
            samples[k] = (float)std::cos (0.7 * k) - 0.5f;
        }
        const int at = line.getWriteIndex(), written = line.getFilled();
        line.write (samples, n);
        float fast[n], run[n];
        line.readLagrangeRunFast (at, written, delays, fast, n);
        line.readLagrangeRun (at, written, delays, run, n);
        const auto bits = [] (float x)
        {
            uint32_t b = 0;
            std::memcpy (&b, &x, sizeof (b));
            return b;
        };
        int silent = 0;
        for (int k = 0; k < n; ++k)
        {
            const float exact = line.readLagrangeAt (at + k, std::min (written + k, line.getSize()), delays[k]);
            ASSERT_EQ (bits (fast[k]), bits (exact)) << c.writtenBefore << " " << k;
            ASSERT_EQ (bits (run[k]), bits (exact)) << c.writtenBefore << " " << k;
            silent += exact == 0.0f ? 1 : 0;
        }
        EXPECT_GT (silent, 0) << c.writtenBefore; // some reads lie wholly before the clear
    }
}

TEST (DelayLine, FastLagrangeRunReadsAlikeHoweverTheRunIsSplit)
{
    // Each read of a run gives the same bits as that read alone, wherever its window lies: side by side with its
    // neighbours' (a delay at rest), one sample back from theirs (a delay growing by two a sample), scattered, or
    // across the ring's end. Host block sizes split runs anywhere.
    struct Case
    {
        double start, step;
    };
    const Case cases[] = { { 40.3, 0.0 },  { 90.7, 0.0 },   { 100.5, 1.0e-3 },
                           { 30.2, 0.61 }, { 200.9, -1.7 }, { 20.6, 2.0 } };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (256);
        for (int i = 0; i < 700; ++i)
            line.write ((float)(std::sin (0.37 * i) + 0.25 * std::cos (1.9 * i)));
        constexpr int n = 150;
        double delays[n];
        for (int k = 0; k < n; ++k)
            delays[k] = c.start + c.step * k;
        const int at = line.getWriteIndex(), written = line.getFilled();
        float run[n];
        line.readLagrangeRunFast (at, written, delays, run, n);
        for (int k = 0; k < n; ++k)
        {
            float alone = 0.0f;
            line.readLagrangeRunFast (at + k, written, delays + k, &alone, 1);
            ASSERT_EQ (run[k], alone) << c.start << " " << k;
        }
    }
}

TEST (DelayLine, PlannedFastLagrangeReadsAtAnOffsetAreTheRunsReadsThere)
{
    // Delays on 1/64ths, so d + offset carries the same fraction: the planned weights summed at a whole-sample
    // offset give the bits the run itself reads at d + offset, also across the ring's end; a read that would
    // reach before the last clear is refused.
    struct Case
    {
        int writtenBefore;
        double start, step;
        int offset;
        bool reads;
    };
    const Case cases[] = { { 700, 40.25, 0.0, 37, true },    { 700, 90.5, 1.0 / 64.0, -60, true },
                           { 700, 30.75, 0.625, 150, true }, { 700, 200.0, -1.5, 0, true },
                           { 120, 20.125, 0.0, 99, false },  { 120, 20.125, 0.0, 97, true } };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (256);
        for (int i = 0; i < c.writtenBefore; ++i)
            line.write ((float)(std::sin (0.37 * i) + 0.25 * std::cos (1.9 * i)));
        constexpr int n = kPlanReads;
        double delays[n], moved[n];
        for (int k = 0; k < n; ++k)
        {
            delays[k] = c.start + c.step * k;
            moved[k] = delays[k] + c.offset;
        }
        const int at = line.getWriteIndex(), written = line.getFilled();
        DelayLine::FastLagrangePlan plan;
        line.planLagrangeRunFast (at, delays, plan, n);
        float planned[n], run[n];
        ASSERT_EQ (line.readPlannedLagrangeFast (plan, written, c.offset, planned), c.reads) << c.offset;
        if (!c.reads)
            continue;
        line.readLagrangeRunFast (at, written, moved, run, n);
        for (int k = 0; k < n; ++k)
            ASSERT_EQ (planned[k], run[k]) << c.start << " " << c.offset << " " << k;
    }
}

TEST (DelayLine, PlannedFastLagrangeReadsAtTwoOffsetsAreEachOffsetsReadsAlone)
{
    // One plan summed at two whole-sample offsets at once gives the bits each offset's own planned read gives, also
    // across the ring's end and for a plan shorter than a whole register's reads; either offset reaching before the
    // last clear refuses both.
    struct Case
    {
        int writtenBefore, count;
        double start, step;
        int offset1, offset2;
        bool reads;
    };
    const Case cases[] = {
        { 700, kPlanReads, 40.25, 0.0, 37, 150, true },  { 700, kPlanReads, 90.5, 1.0 / 64.0, -60, 0, true },
        { 700, 29, 30.75, 0.625, 150, 11, true },        { 700, 13, 200.0, -1.5, 5, -40, true },
        { 120, kPlanReads, 20.125, 0.0, 97, 99, false }, { 120, kPlanReads, 20.125, 0.0, 99, 3, false }
    };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.setSize (256);
        for (int i = 0; i < c.writtenBefore; ++i)
            line.write ((float)(std::sin (0.37 * i) + 0.25 * std::cos (1.9 * i)));
        double delays[kPlanReads];
        for (int k = 0; k < c.count; ++k)
            delays[k] = c.start + c.step * k;
        const int at = line.getWriteIndex(), written = line.getFilled();
        DelayLine::FastLagrangePlan plan;
        line.planLagrangeRunFast (at, delays, plan, c.count);
        float both1[kPlanReads], both2[kPlanReads];
        float alone1[kPlanReads], alone2[kPlanReads];
        ASSERT_EQ (line.readPlannedLagrangeFastPair (plan, written, c.offset1, both1, c.offset2, both2), c.reads)
            << c.offset1 << " " << c.offset2;
        if (!c.reads)
            continue;
        ASSERT_TRUE (line.readPlannedLagrangeFast (plan, written, c.offset1, alone1));
        ASSERT_TRUE (line.readPlannedLagrangeFast (plan, written, c.offset2, alone2));
        for (int k = 0; k < c.count; ++k)
        {
            ASSERT_EQ (both1[k], alone1[k]) << c.start << " " << k;
            ASSERT_EQ (both2[k], alone2[k]) << c.start << " " << k;
        }
    }
}
