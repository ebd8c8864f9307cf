// The pitch shifter's four lanes beside each shifter alone where only some of
// their glides move: a lane glides on while the others rest, bit for bit.

#include "products/tarrow/dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// A namespace of its own: the unity build shares the anonymous one between test files.
namespace tarrowpitchlanes
{
constexpr double kRate = 48000.0;

// Slide glides that have come to rest in every lane, then one lane's ratio moved on alone (in either engine, either
// channel): that lane glides to it while the others stay at rest, each as it would alone.
TEST (TarrowPitchRun, OneLaneGlidesBesideLanesAtRest)
{
    struct Case
    {
        const char* name;
        int lane;
        double semitones;
    };
    const Case cases[] = {
        { "engine A's first channel up", 0, 5.0 },
        { "engine A's second channel down", 1, -3.0 },
        { "engine B's second channel up", 3, 2.0 },
    };
    constexpr int n = 64;
    const int rested = (int)(5.0 * kRate); // some forty glide times: every ratio at rest
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        skerrow::PitchShifter lanes[4], alone[4];
        for (int l = 0; l < 4; ++l)
            for (auto* s : { &lanes[l], &alone[l] })
            {
                s->prepare (kRate, 17u + 5u * (uint32_t)l);
                s->setMode (false);
                s->setRatio (std::pow (2.0, (l - 1.5) / 12.0));
            }
        std::mt19937 random (11);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        const std::vector<float> mix ((size_t)n, 1.0f);
        for (int at = 0; at < rested + (int)(0.5 * kRate); at += n)
        {
            if (at == rested)
                for (auto* s : { &lanes[c.lane], &alone[c.lane] })
                    s->setRatio (std::pow (2.0, c.semitones / 12.0));
            std::vector<float> x[4];
            for (auto& v : x)
                for (int i = 0; i < n; ++i)
                    v.push_back (uniform (random));
            std::vector<float> expected[4] = { x[0], x[1], x[2], x[3] };
            for (int l = 0; l < 4; ++l)
                alone[l].processRun (expected[l].data(), mix.data(), n);
            skerrow::PitchShifter::processRunTwoPairs (lanes[0], lanes[1], lanes[2], lanes[3], x[0].data(), x[1].data(),
                                                       x[2].data(), x[3].data(), mix.data(), mix.data(), n);
            for (int l = 0; l < 4; ++l)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (x[l][(size_t)i], expected[l][(size_t)i]) << "lane " << l << ", sample " << at + i;
        }
    }
}
} // namespace tarrowpitchlanes
