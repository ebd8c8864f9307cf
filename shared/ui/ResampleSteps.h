#pragma once

namespace vantor4::glass
{
// JUCE's Bresenham interpolator of transformed image fills: from n1 to n2
// (256ths of a pixel) in `steps` equal steps, the remainder spread as JUCE
// spreads it, so a resampler walks the source exactly as the renderer does.
struct ResampleSteps
{
    int n = 0, numSteps = 1, step = 0, modulo = 0, remainder = 0;

    void set (int n1, int n2, int steps, int offset) noexcept
    {
        numSteps = steps;
        step = (n2 - n1) / numSteps;
        remainder = modulo = (n2 - n1) % numSteps;
        n = n1 + offset;
        if (modulo <= 0)
        {
            modulo += numSteps;
            remainder += numSteps;
            --step;
        }
        modulo -= numSteps;
    }

    // The place now, stepping past it.
    int next() noexcept
    {
        const int was = n;
        modulo += remainder;
        n += step;
        if (modulo > 0)
        {
            modulo -= numSteps;
            ++n;
        }
        return was;
    }
};
} // namespace vantor4::glass
