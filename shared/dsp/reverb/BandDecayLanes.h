#pragma once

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
    void process (float (*x)[lanes], int n) noexcept
    {
        // Local copies cannot alias the samples, so the lane loops vectorise and the state stays in registers.
        float c[5][rows][lanes], s1[rows][lanes], s2[rows][lanes], g[lanes];
        std::memcpy (c[0], b0, sizeof (b0));
        std::memcpy (c[1], b1, sizeof (b1));
        std::memcpy (c[2], b2, sizeof (b2));
        std::memcpy (c[3], a1, sizeof (a1));
        std::memcpy (c[4], a2, sizeof (a2));
        std::memcpy (s1, state1, sizeof (s1));
        std::memcpy (s2, state2, sizeof (s2));
        std::memcpy (g, gain, sizeof (g));

        for (int j = 0; j < n; ++j)
        {
            float v[lanes];
            std::memcpy (v, x[j], sizeof (v));

            for (size_t k = 0; k < rows; ++k)
                for (size_t i = 0; i < lanes; ++i)
                {
                    const float y = c[0][k][i] * v[i] + s1[k][i];
                    s1[k][i] = c[1][k][i] * v[i] - c[3][k][i] * y + s2[k][i];
                    s2[k][i] = c[2][k][i] * v[i] - c[4][k][i] * y;
                    v[i] = y;
                }

            for (size_t i = 0; i < lanes; ++i)
                x[j][i] = v[i] * g[i];
        }

        std::memcpy (state1, s1, sizeof (s1));
        std::memcpy (state2, s2, sizeof (s2));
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
