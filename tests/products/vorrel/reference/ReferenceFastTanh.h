#pragma once

namespace vorrelref
{
// A rational tanh (Padé 7/6) clamped beyond ±4.97, where it meets the
// saturation value 0.9998634 closely enough that the step is inaudible.
inline double fastTanh (double x) noexcept
{
    if (x > 4.97)
        return 0.9998634;
    if (x < -4.97)
        return -0.9998634;

    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double x6 = x4 * x2;
    return x * (x6 + 378.0 * x4 + 17325.0 * x2 + 135135.0) / (28.0 * x6 + 3150.0 * x4 + 62370.0 * x2 + 135135.0);
}
} // namespace vorrelref
