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
constexpr int kTotal = 24000;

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

void run (const Case& c, bool fast);

class TarrowDiffuser : public ::testing::TestWithParam<int>
{
};

// Forms: 0 each chain's processBlock, 1 processPair per engine, 2 processTwoPairs. In double precision each gives
// process's bits; in single precision the pair forms give processBlock's.
TEST_P (TarrowDiffuser, BlockFormsGiveThePerSampleBits)
{
    const auto& c = kCases[GetParam()];
    for (const bool fast : { false, true })
        run (c, fast);
}

void run (const Case& c, bool fast)
{
    const auto prepare = [&c] (Diffuser& d, int chain)
    {
        d.setTarget (c.target (chain, 0));
        if (c.smear)
            d.prepare (48000.0, kSmearMs, 2, 2);
        else
            d.prepare (48000.0, kLoopMs, 4, 2);
    };

    std::vector<float> in[4], expected[4];
    for (int k = 0; k < 4; ++k)
    {
        in[k] = noise (11u + (unsigned)k);
        Diffuser plain;
        prepare (plain, k);
        expected[k].resize (kTotal);
        for (int i = 0; i < kTotal; ++i)
        {
            if (i % 64 == 0)
                plain.setTarget (c.target (k, i - i % 64));
            expected[k][(size_t)i] = plain.process (in[k][(size_t)i]);
        }
    }

    for (int form = 0; form < 3; ++form)
    {
        Diffuser d[4];
        std::vector<float> x[4];
        for (int k = 0; k < 4; ++k)
        {
            prepare (d[k], k);
            d[k].setFastMath (fast);
            x[k] = in[k];
        }
        // Targets change on 64-sample steps, as the per-sample run above sets them.
        for (int at = 0, piece = 0; at < kTotal;)
        {
            const int n = std::min ({ kRuns[piece++ % std::size (kRuns)], kTotal - at, 64 - at % 64 });
            for (int k = 0; k < 4; ++k)
                d[k].setTarget (c.target (k, at - at % 64));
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
                    << c.name << (fast ? ", single precision" : "") << ", form " << form << ", chain " << k
                    << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryCase, TarrowDiffuser, ::testing::Range (0, (int)std::size (kCases)));
} // namespace tarrowdiffuser
