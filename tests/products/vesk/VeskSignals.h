#pragma once

namespace vesk::test
{
// Frequency from rising zero crossings over a stretch.
inline double crossingFrequency (const float* x, int start, int end, double rate)
{
    int first = -1, last = -1, count = 0;
    for (int i = start + 1; i < end; ++i)
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
            ++count;
        }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}
} // namespace vesk::test
