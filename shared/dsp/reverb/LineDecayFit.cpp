#include "shared/dsp/reverb/BandDecayFit.h"

#include <algorithm>
#include <cmath>

// The vocal chain's fit of a tank line's band decay: a damped Gauss-Newton fit of the five shelf gains and
// the overall gain to the six band targets, then the cascade's peak on a 48-point grid held below a limit
// drawn from the targets, so the loop never gains energy.

namespace cavorn::dsp
{
namespace
{
// |H(e^{jω})|² of one section from the cosines and sines of ω and 2ω; the denominator floored at 1e-24.
inline double linePointPower (const std::array<float, 5>& c, const float* trig)
{
    const float reN = c[0] + c[1] * trig[0] + c[2] * trig[1];
    const float imN = -(c[1] * trig[2] + c[2] * trig[3]);
    const float reD = 1.0f + c[3] * trig[0] + c[4] * trig[1];
    const float imD = -(c[3] * trig[2] + c[4] * trig[3]);
    return (double)((reN * reN + imN * imN) / std::max (reD * reD + imD * imD, 1.0e-24f));
}
} // namespace

float BandDecayFit::cascadePeakDb (const float gains[6]) const
{
    std::array<float, 5> designed[5];
    for (int k = 0; k < numSections; ++k)
        designed[k] = designSection (k, gains[k]);

    double largest = 0.0;
    for (const auto& point : lineGrid)
    {
        double p = 1.0;
        for (int k = 0; k < numSections; ++k)
            p *= linePointPower (designed[k], point);
        largest = std::max (largest, p);
    }
    return (float)(10.0 * std::log10 (std::max (largest, 1.0e-24))) + gains[5];
}

void BandDecayFit::lineFitPasses (const float targets[6], float g[6], int passes, float sectionLimit, float gainLow,
                                  float gainHigh) const
{
    for (int pass = 0; pass < passes; ++pass)
    {
        float r[6], e[6];
        bandResponses (g, r);
        float worst = 0.0f;
        for (int b = 0; b < numBands; ++b)
        {
            e[b] = targets[b] - r[b];
            worst = std::max (worst, std::abs (e[b]));
        }
        if (worst < 0.05f)
            return;

        Matrix6 M{};
        float v[6];
        normalEquations (g, e, M, v);
        const auto delta = solveLinear6 (M, { v[0], v[1], v[2], v[3], v[4], v[5] });
        for (int k = 0; k < numSections; ++k)
            g[k] = std::clamp (g[k] + std::clamp (delta[(size_t)k], -6.0f, 6.0f), -sectionLimit, sectionLimit);
        g[5] = std::clamp (g[5] + std::clamp (delta[5], -6.0f, 6.0f), gainLow, gainHigh);
    }
}

bool BandDecayFit::fitLine (const float targets[6], float gains[6], bool refine) const
{
    const auto start = [&] (float* g)
    {
        for (int k = 0; k < numSections; ++k)
            g[k] = std::clamp (targets[k] - targets[k + 1], -24.0f, 24.0f);
        g[5] = std::clamp (targets[5], -60.0f, 24.0f);
    };

    float g[6];
    start (g);
    lineFitPasses (targets, g, 4, 30.0f, -30.0f, 30.0f);

    float highest = -1000.0f;
    for (int b = 0; b < numBands; ++b)
        highest = std::max (highest, std::max (targets[b], -1000.0f));
    const float limit = std::min (highest / 3.0f, -0.001f);

    const float peak = cascadePeakDb (g);
    bool pulled = false;
    if (peak > limit)
    {
        pulled = true;
        if (refine)
        {
            start (g);
            lineFitPasses (targets, g, 20, 48.0f, -90.0f, 30.0f);
            const float refined = cascadePeakDb (g);
            if (refined > limit)
                g[5] -= refined - limit;
        }
        else
        {
            g[5] -= peak - limit;
        }
    }

    std::copy (g, g + 6, gains);
    return pulled;
}

} // namespace cavorn::dsp
