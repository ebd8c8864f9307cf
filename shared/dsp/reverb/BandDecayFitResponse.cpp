/*
 * Finds how high the cascade's response rises and decides whether gains keep within their limits.
 * Gains become ratios of quadratics in u = 1 − cos ω, which runs from 0 at DC to 2 at half the
 * rate, so a power costs a few multiplications and a section's peaks follow from a quadratic
 * equation. The checks go from cheap bounds to a full peak search and stop as soon as the answer
 * is certain. All of it reads the grid and corners that prepare() fills.
 */
#include "shared/dsp/reverb/BandDecayFit.h"

#include <algorithm>
#include <cmath>

// The cascade's power response: its polynomials, band extremes and the limits a fit must keep.

namespace cavorn::dsp
{
namespace
{
// Power of one section at u. Rounding near a deep null can push the numerator just below zero, so
// it is held at 0, and the denominator is kept positive for the division.
inline double sectionPower (const PowerPolynomials& poly, int k, double u)
{
    const double n = poly.p[k][0] + poly.p[k][1] * u + poly.p[k][2] * u * u;
    const double d = poly.q[k][0] + poly.q[k][1] * u + poly.q[k][2] * u * u;
    return std::max (n, 0.0) / std::max (d, 1.0e-300);
}

/** Stationary points of one section's power strictly inside (0, 2); returns their count (0..2). */
int stationaryPoints (const PowerPolynomials& poly, int k, double roots[2])
{
    const double p0 = poly.p[k][0], p1 = poly.p[k][1], p2 = poly.p[k][2];
    const double q0 = poly.q[k][0], q1 = poly.q[k][1], q2 = poly.q[k][2];
    // These are the coefficients of p'·q − p·q', the numerator of the derivative. Its cubic terms
    // cancel, which leaves a quadratic with at most two roots.
    const double c2 = p2 * q1 - p1 * q2;
    const double c1 = 2.0 * (p2 * q0 - p0 * q2);
    const double c0 = p1 * q0 - p0 * q1;
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    int count = 0;

    // Written as a negation so that a NaN discriminant also ends here.
    if (!(disc >= 0.0))
        return 0;

    const double sign = std::signbit (c1) ? -1.0 : 1.0;
    // Adding the root with the sign of c1 avoids subtracting nearly equal numbers. The two
    // solutions are then h / c2 and c0 / h, and the second still holds when c2 is 0 and the
    // equation is linear.
    const double h = -0.5 * (c1 + sign * std::sqrt (disc));

    auto add = [&] (double r)
    {
        // The ends 0 and 2 are left out because callers evaluate the edges of their range
        // themselves.
        if (r > 0.0 && r < 2.0)
            roots[count++] = r;
    };

    if (c2 != 0.0)
        add (h / c2);
    if (h != 0.0)
        add (c0 / h);

    return count;
}

inline double toDb (double power)
{
    return 10.0 * std::log10 (std::max (power, 1.0e-300));
}
} // namespace

PowerPolynomials BandDecayFit::powerCoefficients (const float gains[6]) const
{
    PowerPolynomials poly{};

    for (int k = 0; k < numSections; ++k)
    {
        const auto c = designSection (k, gains[k]);
        const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
        // Follows from |B|² with cos ω = 1 − u and cos 2ω = 1 − 4u + 2u². The denominator uses the
        // same formulas with 1 in place of b0. A pass-through section gives 1, 0, 0 for both.
        poly.p[k][0] = (b0 + b1 + b2) * (b0 + b1 + b2);
        poly.p[k][1] = -(2.0 * b1 * (b0 + b2) + 8.0 * b0 * b2);
        poly.p[k][2] = 4.0 * b0 * b2;
        poly.q[k][0] = (1.0 + a1 + a2) * (1.0 + a1 + a2);
        poly.q[k][1] = -(2.0 * a1 * (1.0 + a2) + 8.0 * a2);
        poly.q[k][2] = 4.0 * a2;
    }

    // Stays in dB outside the polynomials, so users of cascadePower() add it after converting to
    // dB.
    poly.gain5 = gains[5];
    return poly;
}

double BandDecayFit::cascadePower (const PowerPolynomials& poly, double u) const
{
    double p = 1.0;
    for (int k = 0; k < numSections; ++k)
        p *= sectionPower (poly, k, u);
    return p;
}

// The band is the number of corners below u: with the corners unclamped, 1000 Hz lies above 150
// and 400 and gives band 2. A point exactly on a corner belongs to the lower band.
int BandDecayFit::bandOf (double u) const
{
    int band = 0;
    for (int k = 0; k < numSections; ++k)
        if (u > cornerU[k])
            ++band;
    return std::min (band, 5);
}

// Brackets each band's peak without searching for it. The product of the sections' separate maxima
// over an interval can only be at or above the cascade's peak there. Fine mode uses four intervals
// per band instead of one, which tightens the bound at four times the evaluations.
void BandDecayFit::findResponseExtremes (const PowerPolynomials& poly, bool fine, float upper[6], float* lower) const
{
    const int step = fine ? 1 : 4;
    const int n = fine ? 24 : 6;
    double points[25];
    for (int i = 0; i <= n; ++i)
        points[i] = grid[(size_t)(96 + step * i)];

    // Largest power of each section in each interval, starting from the interval ends.
    double sectionMax[5][24];
    for (int k = 0; k < numSections; ++k)
    {
        for (int i = 0; i < n; ++i)
            sectionMax[k][i] = std::max (sectionPower (poly, k, points[i]), sectionPower (poly, k, points[i + 1]));

        double roots[2];
        const int count = stationaryPoints (poly, k, roots);
        for (int r = 0; r < count; ++r)
        {
            // A root on a shared point goes to the lower interval; the upper one already has that
            // value from its own end.
            int interval = n - 1;
            for (int i = 0; i < n; ++i)
            {
                if (points[i + 1] >= roots[r])
                {
                    interval = i;
                    break;
                }
            }
            sectionMax[k][interval] = std::max (sectionMax[k][interval], sectionPower (poly, k, roots[r]));
        }
    }

    const int perBand = n / 6;
    for (int b = 0; b < numBands; ++b)
    {
        double largest = 0.0;
        for (int i = b * perBand; i < (b + 1) * perBand; ++i)
        {
            double bound = 1.0;
            for (int k = 0; k < numSections; ++k)
                bound *= sectionMax[k][i];
            largest = std::max (largest, bound);
        }
        // The factor 1.0001 adds about 0.0004 dB, so that rounding cannot drop the bound below the
        // true peak.
        upper[b] = (float)(toDb (1.0001 * largest) + (double)poly.gain5);

        if (lower != nullptr)
        {
            // The response really reaches its values at the band edges, so the larger one is a
            // lower bound for the peak.
            const double edges = std::max (cascadePower (poly, grid[(size_t)(96 + 4 * b)]),
                                           cascadePower (poly, grid[(size_t)(96 + 4 * b + 4)]));
            lower[b] = (float)(toDb (0.9999 * edges) + (double)poly.gain5);
        }
    }
}

// Measures the peak of each band: a scan of the 96 grid points, the exact corner values, then a
// refinement around every local maximum of the scan.
void BandDecayFit::responseDb (const float gains[6], float peak[6]) const
{
    const auto poly = powerCoefficients (gains);
    double credited[6]{};
    double values[96];

    for (int i = 0; i < 96; ++i)
    {
        values[i] = cascadePower (poly, grid[(size_t)i]);
        const int b = bandOf (grid[(size_t)i]);
        credited[b] = std::max (credited[b], values[i]);
    }

    for (int k = 0; k < numSections; ++k)
    {
        // The scan may step over a corner, and a corner bounds two bands, so its value counts for
        // both.
        const double p = cascadePower (poly, cornerU[k]);
        credited[k] = std::max (credited[k], p);
        credited[k + 1] = std::max (credited[k + 1], p);
    }

    constexpr double phi = 0.6180339887498949;
    for (int i = 1; i <= 94; ++i)
    {
        // A maximum at i lies between its neighbours, which form the bracket; equality is let
        // through so that flat tops are searched as well.
        if (!(values[i] >= values[i - 1] && values[i] >= values[i + 1]))
            continue;

        double a = grid[(size_t)(i - 1)];
        double b = grid[(size_t)(i + 1)];
        double x1 = b - phi * (b - a);
        double x2 = a + phi * (b - a);
        double p1 = cascadePower (poly, x1);
        double p2 = cascadePower (poly, x2);

        // Golden-section search: the ratio lets one inner point be reused, so each pass needs a
        // single new evaluation. 24 passes shrink the bracket to about 1e-5 of its width.
        for (int s = 0; s < 24; ++s)
        {
            if (p1 > p2)
            {
                b = x2;
                x2 = x1;
                p2 = p1;
                x1 = b - phi * (b - a);
                p1 = cascadePower (poly, x1);
            }
            else
            {
                a = x1;
                x1 = x2;
                p1 = p2;
                x2 = a + phi * (b - a);
                p2 = cascadePower (poly, x2);
            }
        }

        // The bracket can straddle a corner, so the peak is credited to the band it was found in.
        const int band = p1 > p2 ? bandOf (x1) : bandOf (x2);
        credited[band] = std::max (credited[band], std::max (p1, p2));
    }

    for (int b = 0; b < numBands; ++b)
        peak[b] = (float)(toDb (credited[b]) + (double)poly.gain5);
}

bool BandDecayFit::exceedsLimits (const float targets[6], const float gains[6]) const
{
    float tmax = -1000.0f;
    for (int b = 0; b < numBands; ++b)
        tmax = std::max (tmax, targets[b]);

    auto fails = [&] (const float values[6])
    {
        // With targets from −6 to −1, the band at −6 may reach max (−4, −1) = −1 and the band at
        // −1 may reach −0.667; 0 dB or more fails in any band.
        for (int b = 0; b < numBands; ++b)
            if (values[b] >= 0.0f || values[b] > std::max (targets[b] / 1.5f, tmax))
                return true;
        return false;
    };

    const auto poly = powerCoefficients (gains);
    float upper[6];
    float lower[6];
    findResponseExtremes (poly, false, upper, lower);

    // A higher level can only make the test stricter, so an upper bound that passes settles it as
    // good and a lower bound that fails settles it as bad. Only the cases between need the finer
    // bound and the search.
    if (!fails (upper))
        return false;
    if (fails (lower))
        return true;

    findResponseExtremes (poly, true, upper, nullptr);
    if (!fails (upper))
        return false;

    float peak[6];
    responseDb (gains, peak);
    return fails (peak);
}

float BandDecayFit::gainOffset (const float applied[6], const float fitted[6]) const
{
    const auto poly = powerCoefficients (applied);

    // The first and cheapest bound multiplies each section's maximum over the full range, wherever
    // those maxima lie.
    double whole = 1.0;
    for (int k = 0; k < numSections; ++k)
    {
        double largest = std::max (sectionPower (poly, k, 0.0), sectionPower (poly, k, 2.0));
        double roots[2];
        const int count = stationaryPoints (poly, k, roots);
        for (int r = 0; r < count; ++r)
            largest = std::max (largest, sectionPower (poly, k, roots[r]));
        whole *= largest;
    }

    if (toDb (whole * 1.0001) + (double)applied[5] < 0.0)
        return 0.0f;

    float upper[6];
    findResponseExtremes (poly, false, upper, nullptr);
    if (*std::max_element (upper, upper + 6) < 0.0f)
        return 0.0f;

    findResponseExtremes (poly, true, upper, nullptr);
    if (*std::max_element (upper, upper + 6) < 0.0f)
        return 0.0f;

    double gridMax = 0.0;
    for (int i = 0; i < 96; ++i)
        gridMax = std::max (gridMax, cascadePower (poly, grid[(size_t)i]));
    // A scan that stays more than 0.5 dB below zero is accepted without a search, the margin
    // allowing for peaks between grid points.
    if (toDb (gridMax) + (double)applied[5] < -0.5)
        return 0.0f;

    float peak[6];
    responseDb (applied, peak);
    const float m = *std::max_element (peak, peak + 6);
    if (m < 0.0f)
        return 0.0f;

    responseDb (fitted, peak);
    const float v = *std::max_element (peak, peak + 6);
    // m is at least 0 here, so the offset is 0.001 or more. With m = 0.3 a fitted peak of −0.2
    // gives 0.5, while one of +0.1 gives 0.301.
    return m - std::min (-0.001f, v);
}

} // namespace cavorn::dsp
