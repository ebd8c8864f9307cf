#pragma once

namespace tarrowref
{
// One topology-preserving state-variable filter section in double precision:
// g = tan(pi * fc / sr), k = 1 / Q. High-pass is x - k * band - low.
struct TptSvf
{
    double ic1 = 0.0, ic2 = 0.0;

    struct Outputs
    {
        double low, band;
    };

    Outputs process (double x, double g, double k) noexcept
    {
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double e = x - ic2;
        const double band = a1 * ic1 + a2 * e;
        const double low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        return { low, band };
    }

    void clear() noexcept { ic1 = ic2 = 0.0; }
};
} // namespace tarrowref
