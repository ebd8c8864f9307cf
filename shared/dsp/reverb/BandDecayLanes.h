#pragma once

#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/reverb/BandDecayFit.h"

#include <cmath>
#include <cstring>

namespace cavorn::dsp
{

/** The five shelf sections and gain of N band decay filters side by side, one lane each, so that a sample of
    every lane runs through its cascade at once and the loops vectorise. Each lane computes exactly what
    BandDecayFit::process computes with the coefficients loaded into it. */
template <int N> struct BandDecayLanes
{
    static constexpr int numSections = BandDecayFit::numSections;
    static constexpr auto rows = (size_t)numSections;
    static constexpr auto lanes = (size_t)N;

    float b0[rows][lanes], b1[rows][lanes], b2[rows][lanes], a1[rows][lanes], a2[rows][lanes];
    float state1[rows][lanes]{}, state2[rows][lanes]{};
    float gain[lanes];

    BandDecayLanes()
    {
        for (int i = 0; i < N; ++i)
            load (i, BandDecayFit{});
    }

    /** Takes a fit's current coefficients for one lane; its state stays. */
    void load (int lane, const BandDecayFit& fit) noexcept
    {
        for (int k = 0; k < numSections; ++k)
        {
            const auto& c = fit.sections[k];
            b0[k][lane] = c[0];
            b1[k][lane] = c[1];
            b2[k][lane] = c[2];
            a1[k][lane] = c[3];
            a2[k][lane] = c[4];
        }
        gain[lane] = fit.outputGain;
    }

    /** n samples of every lane, x[k][lane], in place. */
    TALVANE_SIMD_CLONES void process (float (*x)[lanes], int n) noexcept
    {
#if defined(__GNUC__) || defined(__clang__)
        // All lanes as one vector value and the sections unrolled, so the states stay in registers from sample
        // to sample instead of making a round trip through memory on the recursion's critical path.
        typedef float Lanes __attribute__ ((vector_size (sizeof (float) * lanes)));
        static_assert (sizeof (Lanes) == sizeof (float) * lanes, "one vector holds every lane");
        Lanes c[5][rows], s1[rows], s2[rows], g;
        for (size_t k = 0; k < rows; ++k)
        {
            std::memcpy (&c[0][k], b0[k], sizeof (Lanes));
            std::memcpy (&c[1][k], b1[k], sizeof (Lanes));
            std::memcpy (&c[2][k], b2[k], sizeof (Lanes));
            std::memcpy (&c[3][k], a1[k], sizeof (Lanes));
            std::memcpy (&c[4][k], a2[k], sizeof (Lanes));
            std::memcpy (&s1[k], state1[k], sizeof (Lanes));
            std::memcpy (&s2[k], state2[k], sizeof (Lanes));
        }
        std::memcpy (&g, gain, sizeof (Lanes));

        for (int j = 0; j < n; ++j)
        {
            Lanes v;
            std::memcpy (&v, x[j], sizeof (Lanes));
#pragma GCC unroll 5
            for (size_t k = 0; k < rows; ++k)
            {
                const Lanes y = c[0][k] * v + s1[k];
                s1[k] = c[1][k] * v - c[3][k] * y + s2[k];
                s2[k] = c[2][k] * v - c[4][k] * y;
                v = y;
            }
            v = v * g;
            std::memcpy (x[j], &v, sizeof (Lanes));
        }

        for (size_t k = 0; k < rows; ++k)
        {
            std::memcpy (state1[k], &s1[k], sizeof (Lanes));
            std::memcpy (state2[k], &s2[k], sizeof (Lanes));
        }
#else
        for (int j = 0; j < n; ++j)
        {
            float* v = x[j];
            for (size_t k = 0; k < rows; ++k)
                for (size_t i = 0; i < lanes; ++i)
                {
                    const float y = b0[k][i] * v[i] + state1[k][i];
                    state1[k][i] = b1[k][i] * v[i] - a1[k][i] * y + state2[k][i];
                    state2[k][i] = b2[k][i] * v[i] - a2[k][i] * y;
                    v[i] = y;
                }
            for (size_t i = 0; i < lanes; ++i)
                v[i] *= gain[i];
        }
#endif
    }

    void clearState() noexcept
    {
        for (int k = 0; k < numSections; ++k)
            for (int i = 0; i < N; ++i)
                state1[k][i] = state2[k][i] = 0.0f;
    }

    bool hasNonFiniteState() const noexcept
    {
        for (int k = 0; k < numSections; ++k)
            for (int i = 0; i < N; ++i)
                if (!std::isfinite (state1[k][i]) || !std::isfinite (state2[k][i]))
                    return true;
        return false;
    }
};

} // namespace cavorn::dsp
