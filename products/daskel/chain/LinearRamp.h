#pragma once

#include <algorithm>
#include <cmath>

namespace daskel::dsp
{
// A value that moves linearly to a new target over a fixed number of
// samples (or jumps there when the length is below 1), landing exactly.
struct LinearRamp
{
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int remaining = 0;

    void jumpTo (float value) noexcept
    {
        current = target = value;
        step = 0.0f;
        remaining = 0;
    }

    // A changed target restarts the ramp from where the value is.
    void setTarget (float value, int length) noexcept
    {
        if (value == target)
            return;
        target = value;
        if (length < 1)
        {
            jumpTo (value);
            return;
        }
        step = (value - current) / (float)length;
        remaining = length;
    }

    bool moving() const noexcept { return remaining > 0; }

    float advance() noexcept
    {
        if (remaining > 0 && --remaining == 0)
            current = target;
        else if (remaining > 0)
            current += step;
        return current;
    }
};

// A value that moves toward its target by at most a fixed step a sample,
// landing exactly; the step is set from the distance when a move starts.
struct Glide
{
    float current = 0.0f, target = 0.0f, step = 0.0f;

    void jumpTo (float value) noexcept
    {
        current = target = value;
        step = 0.0f;
    }

    // Starts a move to value over `length` samples (step at least 1e-9).
    void glideTo (float value, double length) noexcept
    {
        if (value == target)
            return;
        target = value;
        step = (float)std::max (std::abs ((double)value - (double)current) / std::max (length, 1.0), 1.0e-9);
    }

    bool moving() const noexcept { return current != target; }

    float advance() noexcept
    {
        if (current < target)
            current = current + step < target ? current + step : target;
        else if (current > target)
            current = current - step > target ? current - step : target;
        return current;
    }
};

} // namespace daskel::dsp
