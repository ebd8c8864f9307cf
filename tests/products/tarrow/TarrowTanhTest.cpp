// The loop's inlined tanh returns the C library's bits, and its block forms
// (the tanh and the soft limit) the scalar ones: the block engine is held to
// the plain one to the last bit through them, which a Ghost machine's
// quantiser needs.

#include "products/tarrow/dsp/Tanh.h"
#include "products/tarrow/dsp/TanhLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Runs block in place over x from each offset, whole and in blocks of 64 and
// 7, and holds every output to scalar's bits (NaN to NaN).
template <typename Block, typename Scalar>
void expectScalarBits (const std::vector<float>& x, std::initializer_list<int> offsets, const char* name, Block block,
                       Scalar scalar)
{
    for (const int offset : offsets)
        for (const int blockSize : { 0, 64, 7 })
        {
            std::vector<float> y (x.begin() + offset, x.end());
            const int size = (int)y.size(), step = blockSize > 0 ? blockSize : size;
            for (int start = 0; start < size; start += step)
                block (y.data() + start, std::min (step, size - start));
            int differing = 0;
            for (size_t i = 0; i < y.size(); ++i)
            {
                const float expected = scalar (x[i + (size_t)offset]);
                if (std::memcmp (&expected, &y[i], sizeof (float)) != 0 &&
                    !(std::isnan (expected) && std::isnan (y[i])) && ++differing <= 5)
                    ADD_FAILURE() << name << " (" << x[i + (size_t)offset] << "): scalar " << expected << ", block "
                                  << y[i];
            }
            EXPECT_EQ (differing, 0) << "offset " << offset << ", blocks of " << blockSize;
        }
}

// Each edge's bit pattern and its 63 neighbours on either side, both signs.
void addEdgesAndNeighbours (std::vector<float>& x, std::initializer_list<uint32_t> edges)
{
    for (const uint32_t edge : edges)
        for (uint32_t d = 0; d < 64; ++d)
            for (const uint32_t bits : { edge - d, edge + d, (edge - d) | 0x80000000u, (edge + d) | 0x80000000u })
            {
                float v;
                std::memcpy (&v, &bits, sizeof (v));
                x.push_back (v);
            }
}
} // namespace

TEST (TarrowTanh, ReturnsTheLibraryBitsForEveryKindOfInput)
{
    int differing = 0;
    // Every 997th bit pattern reaches each branch: tiny, below and above 1, saturated, infinite and NaN.
    for (uint64_t pattern = 0; pattern <= 0xffffffffull; pattern += 997)
    {
        const auto bits = (uint32_t)pattern;
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        const float expected = std::tanh (x), actual = skerrow::tanhf (x);
        if (std::isnan (expected) && std::isnan (actual))
            continue;
        uint32_t e, a;
        std::memcpy (&e, &expected, sizeof (e));
        std::memcpy (&a, &actual, sizeof (a));
        if (e != a && ++differing <= 5)
            ADD_FAILURE() << "tanh (" << x << "): library " << expected << ", inlined " << actual;
    }
    EXPECT_EQ (differing, 0);
}

TEST (TarrowTanh, BlockFormReturnsTheInlinedBitsInEveryLane)
{
    // Every 613th bit pattern, both signs, and the branch edges of the reduction with their neighbours; the
    // patterns land in shifting lanes, and the block runs in place, whole and in the short blocks the loop gives
    // it (most of them with no sample at 22 or beyond, a few with one).
    std::vector<float> x;
    for (uint64_t pattern = 0; pattern <= 0xffffffffull; pattern += 613)
    {
        const auto bits = (uint32_t)pattern;
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        x.push_back (v);
    }
    addEdgesAndNeighbours (x, { 0x24000000u, 0x33000000u, 0x3e317218u, 0x3eb17218u, 0x3f051592u, 0x3f800000u,
                                0x41b00000u, 0x7f800000u, 0x7fc00000u });

    expectScalarBits (
        x, { 0, 1, 3 }, "tanh", [] (float* y, int n) { skerrow::tanhBlock (y, y, n); },
        [] (float v) { return skerrow::tanhf (v); });
}

TEST (TarrowTanh, BlockFormOfSamplesAllBelowOneReturnsTheInlinedBits)
{
    // Blocks with every sample below 1 in magnitude (as a loop's drive gives them) take only the branches those
    // reach: every 613th pattern below 1, both signs, and the reduction's edges below 1 with their neighbours.
    std::vector<float> x;
    for (uint32_t bits = 0; bits < 0x3f800000u; bits += 613)
        for (const uint32_t sign : { 0u, 0x80000000u })
        {
            float v;
            const uint32_t pattern = bits | sign;
            std::memcpy (&v, &pattern, sizeof (v));
            x.push_back (v);
        }
    addEdgesAndNeighbours (x, { 0x24000000u, 0x33000000u, 0x3e317218u, 0x3eb17218u, 0x3f051592u, 0x3f7fffc0u });

    expectScalarBits (
        x, { 0, 1, 3 }, "tanh", [] (float* y, int n) { skerrow::tanhBlock (y, y, n); },
        [] (float v) { return skerrow::tanhf (v); });
}

TEST (TarrowTanh, BlockSoftLimitReturnsTheScalarBitsInEveryLane)
{
    // Both signs through the knee, the limit's curve, where its tanh reaches 22 (|y| = 5.2) and beyond, infinite
    // and NaN, mixed in shifting lanes: vectors below the knee, wholly above it, and with one far lane.
    std::vector<float> x;
    for (float v = 0.0f; v < 7.0f; v += 0.0013f)
        for (const float sign : { 1.0f, -1.0f })
            x.push_back (sign * v);
    for (const float edge : { 0.8f, 5.2f })
        for (float v = edge, w = edge, d = 0; d < 64; ++d, v = std::nextafter (v, 0.0f), w = std::nextafter (w, 9.0f))
            for (const float value : { v, w, -v, -w })
                x.push_back (value);
    for (const float v : { INFINITY, -INFINITY, std::nanf (""), -std::nanf (""), 1.0e30f, -1.0e-30f })
        x.push_back (v);

    expectScalarBits (
        x, { 0, 1, 5 }, "softLimit", [] (float* y, int n) { skerrow::softLimitBlock (y, n); },
        [] (float v) { return skerrow::softLimit (v); });
}

TEST (TarrowTanh, FastBlockFormStaysWithin4e7OfTanhAndBounded)
{
    std::vector<float> x;
    for (double v = -30.0; v <= 30.0; v += 0.00037)
        x.push_back ((float)v);
    for (const float v : { 0.0f, -0.0f, 1.0e-30f, -1.0e-20f, 1.0e10f, -INFINITY, INFINITY })
        x.push_back (v);
    std::vector<float> y (x.size());
    skerrow::tanhBlockFast (x.data(), y.data(), (int)x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR (y[i], std::tanh ((double)x[i]), 4.0e-7) << x[i];
        ASSERT_LE (std::abs (y[i]), 1.0f) << x[i];
    }
    const float nan = std::nanf (""); // NaN stays NaN, as with the exact form
    float out = 0.0f;
    skerrow::tanhBlockFast (&nan, &out, 1);
    EXPECT_TRUE (std::isnan (out));
}
