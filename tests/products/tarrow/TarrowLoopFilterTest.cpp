#include "products/tarrow/dsp/LoopFilter.h"
#include "tests/products/tarrow/reference/ReferenceLoopFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace loopfiltertest
{
namespace
{
constexpr double kFilterRate = 48000.0;
constexpr int kTotal = 44003;

// From each sample on: type, cutoff. Low-pass at 20 Hz and full resonance, where the sections keep what
// they took in for ≈0.1 s, so a step missed while off is heard; off (crossfading) while the cutoff glides
// and settles, low-pass again, and once more off with a glide that starts soon before the filter comes on.
struct Change
{
    int from, type;
    float frequency;
};
constexpr Change kChanges[] = { { 0, 1, 20.0f },     { 2001, 0, 20.0f },  { 5001, 0, 25.0f }, { 36001, 1, 25.0f },
                                { 37001, 0, 25.0f }, { 39001, 0, 24.0f }, { 41001, 1, 24.0f } };

template <typename Filter> void setFor (Filter& filter, int sample)
{
    const Change* c = kChanges;
    for (const auto& e : kChanges)
        if (e.from <= sample)
            c = &e;
    filter.setParameters (c->type, c->frequency, 1.0f);
}

using FilterChannels = std::array<std::vector<float>, 4>;

FilterChannels filterNoise()
{
    FilterChannels x;
    uint32_t s = 12345u;
    for (auto& c : x)
        for (int i = 0; i < kTotal; ++i)
        {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            c.push_back ((float)((double)s / 2147483648.0 - 1.0));
        }
    return x;
}

enum class FilterPath
{
    single,
    pair,
    four
};

// The filters run in calls of the cycle's sizes in turn, cut where the settings change, each call after
// the settings are set as an engine sets them per block.
FilterChannels runFilters (FilterPath path, const std::vector<int>& cycle)
{
    auto y = filterNoise();
    std::array<skerrow::LoopFilter, 4> f;
    for (auto& e : f)
        e.prepare (kFilterRate);
    size_t next = 0;
    for (int start = 0; start < kTotal;)
    {
        int n = std::min (cycle[next++ % cycle.size()], kTotal - start);
        for (const auto& change : kChanges)
            if (start < change.from && start + n > change.from)
                n = change.from - start;
        for (auto& e : f)
            setFor (e, start);
        float* p[4];
        for (size_t c = 0; c < 4; ++c)
            p[c] = y[c].data() + start;
        if (path == FilterPath::single)
            for (size_t c = 0; c < 4; ++c)
                f[c].processBlock (p[c], n);
        else if (path == FilterPath::pair)
        {
            skerrow::LoopFilter::processPair (f[0], f[1], p[0], p[1], n);
            skerrow::LoopFilter::processPair (f[2], f[3], p[2], p[3], n);
        }
        else
            skerrow::LoopFilter::processTwoPairs (f[0], f[1], f[2], f[3], p[0], p[1], p[2], p[3], n);
        start += n;
    }
    return y;
}
} // namespace
} // namespace loopfiltertest

using namespace loopfiltertest;

// While off, the sections follow the input several samples at a time; what they hold when the filter comes
// on must not depend on how the samples came in calls nor on the path that ran them, and must be the
// per-sample filter's within float rounding.
TEST (TarrowLoopFilter, SectionsFollowingWhileOffAreAlikeHoweverTheSamplesCome)
{
    auto expected = filterNoise();
    for (auto& c : expected)
    {
        tarrowref::LoopFilter r;
        r.prepare (kFilterRate);
        for (int i = 0; i < kTotal; ++i)
        {
            for (const auto& change : kChanges)
                if (i == change.from)
                    setFor (r, i);
            c[(size_t)i] = (float)r.process (c[(size_t)i]);
        }
    }

    const auto first = runFilters (FilterPath::single, { kTotal });
    for (size_t c = 0; c < 4; ++c)
    {
        float worst = 0.0f, peak = 0.0f;
        for (size_t i = 0; i < (size_t)kTotal; ++i)
        {
            worst = std::max (worst, std::abs (first[c][i] - expected[c][i]));
            peak = std::max (peak, std::abs (expected[c][i]));
        }
        EXPECT_LE (worst, 1.0e-6f * peak) << c;
    }

    const std::vector<int> cycles[] = { { kTotal }, { 1, 2, 3, 5, 7, 64, 100, 3 }, { 256 }, { 13, 99 } };
    for (const FilterPath path : { FilterPath::single, FilterPath::pair, FilterPath::four })
        for (const auto& cycle : cycles)
        {
            const auto y = runFilters (path, cycle);
            for (size_t c = 0; c < 4; ++c)
                EXPECT_EQ (y[c], first[c]) << (int)path << " " << cycle.size() << " " << c;
        }
}
