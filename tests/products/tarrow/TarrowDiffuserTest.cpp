// The diffuser's block forms against its per-sample form: a chain run in
// blocks, alone, beside its twin or beside another engine's pair, gives the
// bits process gives sample by sample, through coefficient changes that take
// it out of its plain-delay ring and controls that part the twins.

#include "products/tarrow/dsp/Diffuser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// A namespace of its own: the unity build shares the anonymous one between test files.
namespace tarrowdiffuser
{
using skerrow::Diffuser;

constexpr double kLoopMs[] = { 2.39, 4.73, 7.91, 12.97 };
constexpr double kSmearMs[] = { 5.23, 9.41 };
constexpr int kRuns[] = { 64, 1, 17, 64, 63, 2, 40, 64, 5, 64, 33, 200 };
constexpr int kLongRuns[] = { 256, 1, 255, 129, 256, 200, 7, 256 };
constexpr int kTotal = 24000;

// The rate, how often the targets step and the block runs: short runs, and runs longer than the plain sections'
// rings at a rate where the modulated sections bound them.
struct Shape
{
    double rate;
    int step;
    const int* runs;
    int runCount;
};

const Shape kShapes[] = { { 48000.0, 64, kRuns, (int)std::size (kRuns) },
                          { 22050.0, 256, kLongRuns, (int)std::size (kLongRuns) } };

// The target of chain `chain` (0..3: engine A's two, then B's) at sample `at`.
using Targets = double (*) (int chain, int at);

struct Case
{
    const char* name;
    bool smear;
    Targets target;
};

const Case kCases[] = {
    { "loop: from its ring into diffusion", false, [] (int, int at) { return at < 9000 ? 0.0 : 0.45; } },
    { "loop: one engine plain, the other diffusing", false,
      [] (int chain, int at) { return chain < 2 ? 0.2 : (at < 15000 ? 0.0 : 0.6); } },
    { "loop: the twins parted, then alike again", false,
      [] (int chain, int at) { return at > 6000 && at < 7000 && chain == 1 ? 0.5 : 0.3; } },
    { "smear: from its ring into diffusion and back toward 0", true,
      [] (int, int at) { return at < 5000 ? 0.0 : (at < 14000 ? 0.25 : 0.0); } },
};

std::vector<float> noise (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> x (kTotal);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

void run (const Case& c, bool fast, const Shape& shape);

class TarrowDiffuser : public ::testing::TestWithParam<int>
{
};

// Forms: 0 each chain's processBlock, 1 processPair per engine, 2 processTwoPairs. In double precision each gives
// process's bits; in single precision the pair forms give processBlock's.
TEST_P (TarrowDiffuser, BlockFormsGiveThePerSampleBits)
{
    const auto& c = kCases[GetParam()];
    for (const auto& shape : kShapes)
        for (const bool fast : { false, true })
            run (c, fast, shape);
}

void prepare (Diffuser& d, const Case& c, int chain, double rate)
{
    d.setTarget (c.target (chain, 0));
    if (c.smear)
        d.prepare (rate, kSmearMs, 2, 2);
    else
        d.prepare (rate, kLoopMs, 4, 2);
}

void run (const Case& c, bool fast, const Shape& shape)
{
    const int step = shape.step;

    std::vector<float> in[4], expected[4];
    for (int k = 0; k < 4; ++k)
    {
        in[k] = noise (11u + (unsigned)k);
        Diffuser plain;
        prepare (plain, c, k, shape.rate);
        expected[k].resize (kTotal);
        for (int i = 0; i < kTotal; ++i)
        {
            if (i % step == 0)
                plain.setTarget (c.target (k, i));
            expected[k][(size_t)i] = plain.process (in[k][(size_t)i]);
        }
    }

    for (int form = 0; form < 3; ++form)
    {
        Diffuser d[4];
        std::vector<float> x[4];
        for (int k = 0; k < 4; ++k)
        {
            prepare (d[k], c, k, shape.rate);
            d[k].setFastMath (fast);
            x[k] = in[k];
        }
        // Targets change on the shape's steps, as the per-sample run above sets them.
        for (int at = 0, piece = 0; at < kTotal;)
        {
            const int n = std::min ({ shape.runs[piece++ % shape.runCount], kTotal - at, step - at % step });
            for (int k = 0; k < 4; ++k)
                d[k].setTarget (c.target (k, at - at % step));
            float* const p[] = { x[0].data() + at, x[1].data() + at, x[2].data() + at, x[3].data() + at };
            if (form == 0)
                for (int k = 0; k < 4; ++k)
                    d[k].processBlock (p[k], n);
            else if (form == 1)
            {
                Diffuser::processPair (d[0], d[1], p[0], p[1], n);
                Diffuser::processPair (d[2], d[3], p[2], p[3], n);
            }
            else
                Diffuser::processTwoPairs (d[0], d[1], d[2], d[3], p[0], p[1], p[2], p[3], n);
            at += n;
        }
        for (int k = 0; k < 4; ++k)
        {
            if (fast && form == 0)
            {
                expected[k] = x[k];
                continue;
            }
            for (int i = 0; i < kTotal; ++i)
                ASSERT_EQ (x[k][(size_t)i], expected[k][(size_t)i])
                    << c.name << (fast ? ", single precision" : "") << " at " << shape.rate << " Hz, form " << form
                    << ", chain " << k << ", sample " << i;
        }
    }
}

// Single precision rounds each section's sums to floats, nothing more: every block form stays within float
// roundings of the double-precision chain (a misplaced read or a stale mirror sample is far off).
TEST_P (TarrowDiffuser, SinglePrecisionStaysNearTheDoubleChain)
{
    const auto& c = kCases[GetParam()];
    for (const auto& shape : kShapes)
        for (int form = 0; form < 3; ++form)
        {
            Diffuser exact[4], fast[4];
            std::vector<float> x[4], y[4];
            for (int k = 0; k < 4; ++k)
            {
                prepare (exact[k], c, k, shape.rate);
                prepare (fast[k], c, k, shape.rate);
                fast[k].setFastMath (true);
                x[k] = y[k] = noise (31u + (unsigned)k);
            }
            for (int at = 0, piece = 0; at < kTotal;)
            {
                const int n =
                    std::min ({ shape.runs[piece++ % shape.runCount], kTotal - at, shape.step - at % shape.step });
                for (int k = 0; k < 4; ++k)
                {
                    exact[k].setTarget (c.target (k, at - at % shape.step));
                    fast[k].setTarget (c.target (k, at - at % shape.step));
                    exact[k].processBlock (x[k].data() + at, n);
                }
                float* const p[] = { y[0].data() + at, y[1].data() + at, y[2].data() + at, y[3].data() + at };
                if (form == 0)
                    for (int k = 0; k < 4; ++k)
                        fast[k].processBlock (p[k], n);
                else if (form == 1)
                {
                    Diffuser::processPair (fast[0], fast[1], p[0], p[1], n);
                    Diffuser::processPair (fast[2], fast[3], p[2], p[3], n);
                }
                else
                    Diffuser::processTwoPairs (fast[0], fast[1], fast[2], fast[3], p[0], p[1], p[2], p[3], n);
                at += n;
            }
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < kTotal; ++i)
                    ASSERT_NEAR (y[k][(size_t)i], x[k][(size_t)i], 1.0e-5f)
                        << c.name << " at " << shape.rate << " Hz, form " << form << ", chain " << k << ", sample "
                        << i;
        }
}

INSTANTIATE_TEST_SUITE_P (EveryCase, TarrowDiffuser, ::testing::Range (0, (int)std::size (kCases)));
} // namespace tarrowdiffuser
