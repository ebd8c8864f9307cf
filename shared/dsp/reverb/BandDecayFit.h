#pragma once

#include <array>

namespace cavorn::dsp
{

using Matrix6 = std::array<std::array<float, 6>, 6>;

/** Inverse of a 6×6 matrix by Gauss-Jordan elimination with partial pivoting; a singular pivot zeroes its row. */
Matrix6 solveLinear6 (const Matrix6& m);

/** The solution x of m·x = rhs by the same elimination, done on the right-hand side directly. */
std::array<float, 6> solveLinear6 (const Matrix6& m, const std::array<float, 6>& rhs);

/** |H|² of each section as a ratio of quadratics in u = 1 − cos ω, plus the broadband gain. */
struct PowerPolynomials
{
    double p[5][3];
    double q[5][3];
    float gain5;
};

/** Five low-shelf sections and a broadband gain whose six dB gains are fitted to per-band decay targets. */
class BandDecayFit
{
public:
    static constexpr int numSections = 5;
    static constexpr int numBands = 6;
    static constexpr int gridSize = 121;

    BandDecayFit();

    void prepare (double sampleRate);

    /** 0: quick fit passed; 1: constrained fit ran (force only); 2: quick fit failed without force (gains unusable). */
    int fit (const float targets[6], float gains[6], bool force) const;

    /** dB by which gain 5 of the applied gains must be lowered to keep the applied filter below its limit. */
    float gainOffset (const float applied[6], const float fitted[6]) const;

    void apply (const float gains[6]) noexcept;

    /** The line fit of the vocal chain's reverb: gains meeting the targets at the band centres, with the
        cascade's peak on the line grid pulled down to min (max target / 3, −0.001) dB. Without refine a fit
        that had to be pulled down answers true (the caller may defer it for a refined one); with refine a
        second, wider fit runs first when needed. False when the first fit already stays within the limit. */
    bool fitLine (const float targets[6], float gains[6], bool refine) const;

    /** 10·log10 of the largest power of the five sections over the line grid, plus gain 5. */
    float cascadePeakDb (const float gains[6]) const;

    static constexpr int lineGridSize = 48;

    float process (float x) noexcept
    {
        for (int k = 0; k < numSections; ++k)
        {
            const auto& c = sections[k];
            const float y = c[0] * x + state1[k];
            state1[k] = c[1] * x - c[3] * y + state2[k];
            state2[k] = c[2] * x - c[4] * y;
            x = y;
        }
        return x * outputGain;
    }

    void clearState() noexcept;
    bool hasNonFiniteState() const noexcept;

    // Helpers of the fit, public for inspection.
    std::array<float, 5> designSection (int section, float gainDb) const;
    PowerPolynomials powerCoefficients (const float gains[6]) const;
    void findResponseExtremes (const PowerPolynomials& poly, bool fine, float upper[6], float* lower) const;
    void responseDb (const float gains[6], float peak[6]) const;
    bool exceedsLimits (const float targets[6], const float gains[6]) const;

    std::array<float, 5> sections[5];
    float state1[5]{};
    float state2[5]{};
    float cornerCos[5]{};
    float cornerSin[5]{};
    float outputGain = 1.0f;
    float bandOmega[6]{};
    float bandCos[6]{};
    float bandCos2[6]{};
    float bandSin[6]{};
    float bandSin2[6]{};
    double cornerOmega[5]{};
    double cornerU[5]{};
    std::array<double, gridSize> grid{};

    // cos ω, cos 2ω, sin ω and sin 2ω of the line grid: 48 points from 10 Hz to half the rate, log-spaced.
    float lineGrid[lineGridSize][4]{};

private:
    float appliedGains[6]{}; // what the sections were last designed for
    bool hasApplied = false;

    void bandResponses (const float gains[6], float r[6]) const;
    void jacobianStep (const float gains[6], const float e[6], float delta[6]) const;
    void normalEquations (const float gains[6], const float e[6], Matrix6& M, float v[6]) const;
    void lineFitPasses (const float targets[6], float g[6], int passes, float sectionLimit, float gainLow,
                        float gainHigh) const;
    double cascadePower (const PowerPolynomials& poly, double u) const;
    int bandOf (double u) const;
};

} // namespace cavorn::dsp
