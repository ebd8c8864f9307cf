#pragma once

#include <cmath>

namespace skerrow
{
// The loop's 5 Hz DC blocker (double precision). A non-finite result leaves
// as 0 and also clears the state, so one bad sample cannot silence the loop
// for good.
//
// The samples go in pairs, counted from the last reset: the first of a pair
// steps from w, the second from w as well (by r² and both inputs) and becomes
// the new w, so the state waits on one product and one sum per pair, not per
// sample. The pairs follow the samples, not the blocks, so any block sizes give
// the same results.
struct DcBlocker
{
    double r = 0.0, scale = 1.0, r2 = 0.0;
    double w = 0.0, previous = 0.0;
    double firstInput = 0.0; // the first of a pair's difference, while half
    bool half = false;

    void prepare (double sampleRate) noexcept
    {
        r = 1.0 - 6.283185307179586 * 5.0 / sampleRate;
        r2 = r * r;
        scale = (1.0 + r) / 2.0;
        reset();
    }

    void reset() noexcept
    {
        w = previous = firstInput = 0.0;
        half = false;
    }

    // One step on the input difference d (the sample minus the one before): the result before scaling.
    __attribute__ ((always_inline)) double step (double d) noexcept
    {
        if (!half)
        {
            firstInput = d;
            half = true;
            return r * w + d;
        }
        w = r2 * w + (r * firstInput + d);
        half = false;
        return w;
    }

    float process (float y) noexcept
    {
        const double out = step ((double)y - previous) * scale;
        previous = y;
        if (!std::isfinite (out))
        {
            reset();
            return 0.0f;
        }
        return (float)out;
    }
};
} // namespace skerrow
