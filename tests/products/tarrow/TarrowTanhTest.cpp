// The loop's inlined tanh returns the C library's bits: the block engine is
// held to the plain one to the last bit through it, which a Ghost machine's
// quantiser needs.

#include "products/tarrow/dsp/Tanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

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
