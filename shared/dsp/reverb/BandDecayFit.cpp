/*
 * Fits the gains of five low shelves and one broadband gain to six target levels in dB, and turns
 * fitted gains into running filter sections. prepare() fills the tables for a sample rate and has
 * to run before any fit. fit() works on local copies, alternating between measuring the error at
 * the band centres and a damped least-squares step, and hands back gains without touching the
 * filter. Only apply() changes the sections and output gain that process() uses, so fitting and
 * filtering stay separate steps.
 */
#include "shared/dsp/reverb/BandDecayFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace cavorn::dsp
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

// Ascending order matters: five corners bound six bands, and the band tables and the fit's
// starting point both rely on neighbours being adjacent.
constexpr double kCornerHz[5] = { 150.0, 400.0, 1200.0, 3500.0, 8000.0 };

// Single-precision band centres: 150/2.37, then geometric means of neighbouring corners, then 8000·2.37.
constexpr double kBandHz[6] = { 63.291141510009766, 244.948974609375, 692.8203125,
                                2049.39013671875,   5291.50244140625, 18960.0 };

inline float clampf (float x, float lo, float hi)
{
    return std::min (std::max (x, lo), hi);
}

} // namespace

namespace
{
// Gauss-Jordan elimination with partial pivoting on six rows of 6 + W columns; a pivot at or below 1e-12 in
// size zeroes its row. The right-hand part ends up holding the solution for each of its columns.
template <size_t W> void eliminate6 (float (&a)[6][6 + W])
{
    // After pass t, column t is 1 in row t and 0 in the other rows, so no back substitution is
    // needed at the end.
    for (int t = 0; t < 6; ++t)
    {
        int pivotRow = t;
        for (int r = t + 1; r < 6; ++r)
            if (std::abs (a[r][t]) > std::abs (a[pivotRow][t]))
                pivotRow = r;

        // Whole rows are swapped, right-hand part included, so the equations stay intact and the
        // solution keeps its order.
        if (pivotRow != t)
            for (int c = 0; c < 6 + (int)W; ++c)
                std::swap (a[t][c], a[pivotRow][c]);

        const float pivot = a[t][t];
        // A scale of 0 clears the row, so the unknown belonging to a vanishing pivot comes out as
        // 0 instead of infinite.
        const float scale = std::abs (pivot) <= 1.0e-12f ? 0.0f : 1.0f / pivot;
        for (int c = 0; c < 6 + (int)W; ++c)
            a[t][c] *= scale;

        for (int r = 0; r < 6; ++r)
        {
            if (r == t)
                continue;

            // Read before the loop, because the subtraction overwrites column t of this row too.
            const float factor = a[r][t];
            if (factor != 0.0f)
                for (int c = 0; c < 6 + (int)W; ++c)
                    a[r][c] -= factor * a[t][c];
        }
    }
}
} // namespace

Matrix6 solveLinear6 (const Matrix6& m)
{
    float a[6][12];

    // The identity is appended on the right; elimination turns the left half into the identity and
    // the right half into the inverse.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            a[r][c] = c < 6 ? m[(size_t)r][(size_t)c] : (c - 6 == r ? 1.0f : 0.0f);

    eliminate6<6> (a);

    Matrix6 result{};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            result[(size_t)r][(size_t)c] = a[r][c + 6];
    return result;
}

std::array<float, 6> solveLinear6 (const Matrix6& m, const std::array<float, 6>& rhs)
{
    float a[6][7];

    for (int r = 0; r < 6; ++r)
    {
        for (int c = 0; c < 6; ++c)
            a[r][c] = m[(size_t)r][(size_t)c];
        a[r][6] = rhs[(size_t)r];
    }

    // A single right-hand column spares the work of building the full inverse.
    eliminate6<1> (a);

    std::array<float, 6> x{};
    for (int r = 0; r < 6; ++r)
        x[(size_t)r] = a[r][6];
    return x;
}

// The sections start as pass-through, so process() returns its input until gains are applied.
BandDecayFit::BandDecayFit()
{
    for (auto& s : sections)
        s = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
}

void BandDecayFit::prepare (double sampleRate)
{
    for (int k = 0; k < numSections; ++k)
    {
        // Keeps the corner below half the rate. At 8000 Hz the limit is 3600 Hz, so the 8000 Hz
        // corner moves to 3600 while 3500 stays.
        const double f = std::min (0.45 * sampleRate, kCornerHz[k]);
        const double w = twoPi * f / sampleRate;
        cornerOmega[k] = w;
        cornerCos[k] = (float)std::cos (w);
        cornerSin[k] = (float)std::sin (w);
        const double s = std::sin (w / 2.0);
        // The same value as 1 − cos w, but without the loss of digits that subtraction suffers at
        // low frequencies, where cos w is nearly 1.
        cornerU[k] = 2.0 * s * s;
    }

    for (int b = 0; b < numBands; ++b)
    {
        const double f = std::min (0.47 * sampleRate, kBandHz[b]);
        const auto w = (float)(twoPi * f / sampleRate);
        bandOmega[b] = w;
        bandCos[b] = std::cos (w);
        bandCos2[b] = std::cos (2.0f * w);
        bandSin[b] = std::sin (w);
        bandSin2[b] = std::sin (2.0f * w);
    }

    // Entries 0 to 95 hold u = 1 − cos ω for a scan of the whole range: DC first, then log-spaced
    // points from 1 Hz (i = 1, power 0) to half the rate (i = 95, u = 2).
    grid[0] = 0.0;
    for (int i = 1; i <= 95; ++i)
    {
        const double f = std::pow (sampleRate / 2.0, (double)(i - 1) / 94.0);
        const double s = std::sin (pi * f / sampleRate);
        grid[(size_t)i] = 2.0 * s * s;
    }

    // Entries 96 to 120 split each band into four intervals. Adjacent bands share an edge: k = 4
    // of band j and k = 0 of band j + 1 land on the same index with the same frequency.
    for (int j = 0; j < 6; ++j)
    {
        const double lo = j == 0 ? 0.0 : cornerOmega[j - 1];
        const double hi = j < 5 ? cornerOmega[j] : pi;

        // Inner points are spaced geometrically. The lowest band starts at 0, where a ratio hi /
        // lo is impossible, so it uses 1/8, 1/4 and 1/2 of its upper edge instead.
        for (int k = 0; k <= 4; ++k)
        {
            double w;
            if (k == 0)
                w = lo;
            else if (k == 4)
                w = hi;
            else if (j == 0)
                w = hi * std::pow (0.5, 4 - k);
            else
                w = lo * std::pow (hi / lo, (double)k / 4.0);

            const double s = std::sin (w / 2.0);
            grid[(size_t)(96 + 4 * j + k)] = 2.0 * s * s;
        }
    }

    for (int i = 0; i < lineGridSize; ++i)
    {
        // The inner maximum keeps the ratio at 1 or more, so the points never run downwards at a
        // tiny rate.
        const double f = 10.0 * std::pow (std::max (sampleRate / 2.0, 10.0) / 10.0, (double)i / (lineGridSize - 1));
        const double w = std::min (twoPi * f / sampleRate, pi);
        lineGrid[i][0] = (float)std::cos (w);
        lineGrid[i][1] = (float)std::cos (2.0 * w);
        lineGrid[i][2] = (float)std::sin (w);
        lineGrid[i][3] = (float)std::sin (2.0 * w);
    }

    for (auto& s : sections)
        s = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    clearState();
    outputGain = 1.0f;
    // Forces the next apply() to redesign even for unchanged gains, since the corner trigonometry
    // it depends on has just changed.
    hasApplied = false;
}

void BandDecayFit::clearState() noexcept
{
    std::memset (state1, 0, sizeof (state1));
    std::memset (state2, 0, sizeof (state2));
}

bool BandDecayFit::hasNonFiniteState() const noexcept
{
    for (int k = 0; k < numSections; ++k)
        if (!std::isfinite (state1[k]) || !std::isfinite (state2[k]))
            return true;
    return false;
}

// Returns b0, b1, b2, a1, a2 of a low shelf, already divided by a0. The gain at DC is A², which is
// gainDb in full, and falls to 1 at half the rate.
std::array<float, 5> BandDecayFit::designSection (int section, float gainDb) const
{
    // A shelf this close to 0 dB becomes an exact pass-through.
    if (std::abs (gainDb) < 1.0e-4f)
        return { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float c = cornerCos[section];
    const float beta = 2.0f * std::sqrt (A) * cornerSin[section] * 0.70710677f;
    const float a0 = (A + 1.0f) + (A - 1.0f) * c + beta;

    return { A * ((A + 1.0f) - (A - 1.0f) * c + beta) / a0, 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c) / a0,
             A * ((A + 1.0f) - (A - 1.0f) * c - beta) / a0, -2.0f * ((A - 1.0f) + (A + 1.0f) * c) / a0,
             ((A + 1.0f) + (A - 1.0f) * c - beta) / a0 };
}

void BandDecayFit::apply (const float gains[6]) noexcept
{
    // The schedule applies every block; the same gains give the same sections.
    if (hasApplied && std::memcmp (gains, appliedGains, sizeof (appliedGains)) == 0)
        return;
    hasApplied = true;
    std::memcpy (appliedGains, gains, sizeof (appliedGains));

    // Only coefficients change here; state1 and state2 carry on, so a gain change does not cut off
    // the ringing filter.
    for (int k = 0; k < numSections; ++k)
        sections[k] = designSection (k, gains[k]);
    outputGain = std::pow (10.0f, gains[5] / 20.0f);
}

namespace
{
// Level in dB of one section at a band centre, from the stored trigonometry.
inline float sectionLevel (const std::array<float, 5>& c, float cw, float c2w, float sw, float s2w)
{
    // Numerator and denominator are evaluated on the unit circle, split into real and imaginary
    // parts, so no complex arithmetic or fresh trigonometry is needed.
    const float reN = c[0] + c[1] * cw + c[2] * c2w;
    const float imN = -(c[1] * sw + c[2] * s2w);
    const float reD = 1.0f + c[3] * cw + c[4] * c2w;
    const float imD = -(c[3] * sw + c[4] * s2w);
    const float h2 = (reN * reN + imN * imN) / std::max (reD * reD + imD * imD, 1.0e-24f);
    // The floor keeps the logarithm finite; a complete null reads as −240 dB.
    return 10.0f * std::log10 (std::max (h2, 1.0e-24f));
}
} // namespace

void BandDecayFit::bandResponses (const float gains[6], float r[6]) const
{
    std::array<float, 5> designed[5];
    for (int k = 0; k < numSections; ++k)
        designed[k] = designSection (k, gains[k]);

    for (int b = 0; b < numBands; ++b)
    {
        float sum = 0.0f;
        for (int k = 0; k < numSections; ++k)
            sum += sectionLevel (designed[k], bandCos[b], bandCos2[b], bandSin[b], bandSin2[b]);
        // Sections in series multiply, so their dB levels add, and the broadband gain joins as a
        // plain offset.
        r[b] = sum + gains[5];
    }
}

void BandDecayFit::normalEquations (const float gains[6], const float e[6], Matrix6& M, float v[6]) const
{
    float J[6][6];

    for (int k = 0; k < numSections; ++k)
    {
        // Central difference: each shelf gain is moved 0.25 dB up and down, and the change in
        // level over that 0.5 dB span is the slope in dB per dB.
        const auto up = designSection (k, gains[k] + 0.25f);
        const auto down = designSection (k, gains[k] - 0.25f);

        for (int b = 0; b < numBands; ++b)
            J[b][k] = (sectionLevel (up, bandCos[b], bandCos2[b], bandSin[b], bandSin2[b]) -
                       sectionLevel (down, bandCos[b], bandCos2[b], bandSin[b], bandSin2[b])) /
                      0.5f;
    }

    // The broadband gain moves every band by the same amount, so its slope is exactly 1.
    for (int b = 0; b < numBands; ++b)
        J[b][5] = 1.0f;

    for (int i = 0; i < 6; ++i)
    {
        v[i] = 0.0f;
        for (int j = 0; j < 6; ++j)
        {
            float s = 0.0f;
            for (int b = 0; b < numBands; ++b)
                s += J[b][i] * J[b][j];
            // M is JᵀJ plus 0.02 on the diagonal. The damping keeps it invertible when two columns
            // coincide, as happens when a low rate clamps two corners to the same frequency.
            M[(size_t)i][(size_t)j] = s + (i == j ? 0.02f : 0.0f);
        }

        for (int b = 0; b < numBands; ++b)
            v[i] += J[b][i] * e[b];
    }
}

// One damped Gauss-Newton step: solves M·delta = Jᵀe for the gain changes that best remove the
// error e. It only proposes the change; fit() limits and adds it.
void BandDecayFit::jacobianStep (const float gains[6], const float e[6], float delta[6]) const
{
    Matrix6 M{};
    float v[6]{};
    normalEquations (gains, e, M, v);

    const auto inverse = solveLinear6 (M);

    for (int i = 0; i < 6; ++i)
    {
        float s = 0.0f;
        for (int j = 0; j < 6; ++j)
            s += inverse[(size_t)i][(size_t)j] * v[j];
        delta[i] = s;
    }
}

int BandDecayFit::fit (const float targets[6], float gains[6], bool force) const
{
    float g[6];
    float r[6];
    float e[6];
    float delta[6];

    // Refreshes r and e for the current g as well as returning the worst error, so it has to run
    // before each jacobianStep(), which reads e.
    auto residual = [&]
    {
        bandResponses (g, r);
        float worst = 0.0f;
        for (int b = 0; b < numBands; ++b)
        {
            e[b] = targets[b] - r[b];
            worst = std::max (worst, std::abs (e[b]));
        }
        return worst;
    };

    // Quick fit.
    for (int k = 0; k < numSections; ++k)
        g[k] = clampf (targets[k] - targets[k + 1], -24.0f, 24.0f);
    // A low shelf lifts the bands below its corner, so the differences telescope. Targets −3, −2,
    // −2, −2, −4, −6 give shelves −1, 0, 0, 2, 2 and broadband −6; band 0 sums to −3 and band 4 to
    // 2 − 6 = −4.
    g[5] = clampf (targets[5], -60.0f, 24.0f);

    for (int iteration = 0; iteration < 4; ++iteration)
    {
        if (residual() < 0.05f)
            break;

        jacobianStep (g, e, delta);
        // Two limits apply: 6 dB per step, as the slopes hold only near g, and 30 dB in total.
        for (int k = 0; k < 6; ++k)
            g[k] = clampf (g[k] + clampf (delta[k], -6.0f, 6.0f), -30.0f, 30.0f);
    }

    const bool violates = exceedsLimits (targets, g);
    // The gains are written before the verdict is returned, so with result 2 the caller's array
    // holds the rejected fit.
    std::memcpy (gains, g, sizeof (g));

    if (!force)
        return violates ? 2 : 0;
    if (!violates)
        return 0;

    // Constrained fit.
    for (int k = 0; k < numSections; ++k)
        g[k] = clampf (targets[k] - targets[k + 1], -48.0f, 48.0f);
    g[5] = clampf (targets[5], -90.0f, 30.0f);

    float best = FLT_MAX;
    float bestGains[6];
    std::memcpy (bestGains, g, sizeof (g));
    int stall = 0;
    int steps = 0;

    for (;;)
    {
        const float f = residual();

        // Only an improvement of more than 1 % counts as progress; three measurements in a row
        // without it end the search.
        if (f < 0.99f * best)
        {
            best = f;
            std::memcpy (bestGains, g, sizeof (g));
            stall = 0;
        }
        else if (++stall >= 3)
        {
            break;
        }

        // The step limit is tested after the measurement above, so the result of the fifth step is
        // still judged and can become the best.
        if (f < 0.05f || steps == 5)
            break;

        jacobianStep (g, e, delta);
        for (int k = 0; k < numSections; ++k)
            g[k] = clampf (g[k] + clampf (delta[k], -6.0f, 6.0f), -48.0f, 48.0f);
        g[5] = clampf (g[5] + clampf (delta[5], -6.0f, 6.0f), -90.0f, 30.0f);
        ++steps;
    }

    // The last step may have made things worse, so the best gains seen are restored.
    std::memcpy (g, bestGains, sizeof (g));

    float tmax = -1000.0f;
    for (int b = 0; b < numBands; ++b)
        tmax = std::max (tmax, targets[b]);
    // The peak may not exceed the largest target and has to stay below 0 dB: a largest target of
    // −2 gives −2, one of +1 gives −0.001.
    const float limit = std::min (-0.001f, tmax);

    const auto poly = powerCoefficients (g);
    float upper[6];
    // Upper bounds are cheaper than a peak search. If the coarse or then the fine bound already
    // meets the limit, the true peak does too and the gains stay as they are.
    findResponseExtremes (poly, false, upper, nullptr);
    bool stands = *std::max_element (upper, upper + 6) <= limit;

    if (!stands)
    {
        findResponseExtremes (poly, true, upper, nullptr);
        stands = *std::max_element (upper, upper + 6) <= limit;
    }

    if (!stands)
    {
        float peak[6];
        responseDb (g, peak);
        // Lowering the broadband gain shifts the whole response: a peak of 0.5 dB against a limit
        // of −0.001 takes off 0.501 dB.
        const float m = *std::max_element (peak, peak + 6);
        if (m > limit)
            g[5] -= (m - limit);
    }

    std::memcpy (gains, g, sizeof (g));
    return 1;
}

} // namespace cavorn::dsp
