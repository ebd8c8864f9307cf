#pragma once

namespace skerrow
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

    // The section's gains for one g and k; cached, as they change far less often than samples pass.
    struct Gains
    {
        double a1 = 1.0, a2 = 0.0, a3 = 0.0;
        double g = 0.0, k = 0.0;

        void update (double newG, double newK) noexcept
        {
            if (newG == g && newK == k)
                return;
            g = newG;
            k = newK;
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
    };

    Outputs process (double x, double g, double k) noexcept
    {
        Gains gains;
        gains.update (g, k);
        return process (x, gains);
    }

    Outputs process (double x, const Gains& gains) noexcept
    {
        const double a1 = gains.a1, a2 = gains.a2, a3 = gains.a3;
        const double e = x - ic2;
        const double band = a1 * ic1 + a2 * e;
        const double low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        return { low, band };
    }

    void clear() noexcept { ic1 = ic2 = 0.0; }
};
} // namespace skerrow
