#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

// What the block-size checks share: the host block sizes they try, a loop
// that cuts a render into such blocks with a boundary at the sample where a
// setting changes, and a bit-exact comparison of two renders.
namespace talvane::test
{
inline constexpr int kHostBlockSizes[] = { 1, 7, 64, 257, 4096 };

// Calls process (start, n) over `total` samples in blocks of at most
// blockSize, with a block starting at changeAt as well.
template <typename Process> void forEachHostBlock (int total, int blockSize, int changeAt, Process&& process)
{
    for (int start = 0; start < total;)
    {
        int n = std::min (blockSize, total - start);
        if (start < changeAt && start + n > changeAt)
            n = changeAt - start;
        process (start, n);
        start += n;
    }
}

// Passes when both renders hold the same bits; the message names the first difference.
inline ::testing::AssertionResult sameSamples (const std::vector<std::vector<float>>& expected,
                                               const std::vector<std::vector<float>>& actual)
{
    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
            if (std::memcmp (&expected[c][i], &actual[c][i], sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << c << ": " << actual[c][i]
                                                     << " instead of " << expected[c][i];
    return ::testing::AssertionSuccess();
}
} // namespace talvane::test
