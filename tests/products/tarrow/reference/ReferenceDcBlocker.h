#pragma once

#include <cmath>

namespace tarrowref
{
// The loop's 5 Hz DC blocker (double precision). A non-finite result leaves
// as 0 and also clears the state, so one bad sample cannot silence the loop
// for good.
struct DcBlocker
{
    double r = 0.0, scale = 1.0;
    double w = 0.0, previous = 0.0;

    void prepare (double sampleRate) noexcept
    {
        r = 1.0 - 6.283185307179586 * 5.0 / sampleRate;
        scale = (1.0 + r) / 2.0;
        reset();
    }

    void reset() noexcept { w = previous = 0.0; }

    float process (float y) noexcept
    {
        w = r * w + ((double)y - previous);
        previous = y;
        const double out = w * scale;
        if (!std::isfinite (out))
        {
            reset();
            return 0.0f;
        }
        return (float)out;
    }
};
} // namespace tarrowref
