#pragma once

#include "shared/dsp/core/OnePole.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace skerrow
{
// Lowers the echoes while the input is loud: a peak envelope (attack and
// release) of four times the input peak, turned into a smoothed gain.
struct DuckFollower
{
    double sampleRate = 48000.0;
    float attackCoef = 0.01f, releaseCoef = 0.001f;
    float amount = 0.0f;
    float envelope = 0.0f, gain = 1.0f, gainCoef = 1.0f;

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        gainCoef = talvane::dsp::onePoleTimeCoefficient (0.005, rate);
        setTimes (5.0f, 250.0f);
        reset();
    }

    void reset() noexcept
    {
        envelope = 0.0f;
        gain = 1.0f;
    }

    // Attack at least 0.05 ms, release at least 5 ms.
    void setTimes (float attackMs, float releaseMs) noexcept
    {
        attackCoef = talvane::dsp::onePoleTimeCoefficient (std::max (attackMs, 0.05f) * 0.001, sampleRate);
        releaseCoef = talvane::dsp::onePoleTimeCoefficient (std::max (releaseMs, 5.0f) * 0.001, sampleRate);
    }

    // The gain for the next sample, from the input's peak p.
    float process (float p) noexcept
    {
        const float d = std::min (4.0f * p, 1.0f);
        envelope += (d - envelope) * (d > envelope ? attackCoef : releaseCoef);
        gain += ((1.0f - envelope * amount) - gain) * gainCoef;
        return gain;
    }

    // process for each of n peaks into gains, the state in locals and the attack or release chosen by a mask, not
    // a branch: noise would mispredict it.
    void processRun (const float* peaks, float* gains, int n) noexcept
    {
        const __m128 attack = _mm_set_ss (attackCoef), release = _mm_set_ss (releaseCoef);
        const __m128 four = _mm_set_ss (4.0f), one = _mm_set_ss (1.0f), depth = _mm_set_ss (amount),
                     glide = _mm_set_ss (gainCoef);
        __m128 e = _mm_set_ss (envelope), g = _mm_set_ss (gain);
        for (int i = 0; i < n; ++i)
        {
            const __m128 d = _mm_min_ss (_mm_mul_ss (four, _mm_load_ss (peaks + i)), one);
            const __m128 up = _mm_cmpgt_ss (d, e);
            const __m128 coefficient = _mm_or_ps (_mm_and_ps (up, attack), _mm_andnot_ps (up, release));
            e = _mm_add_ss (e, _mm_mul_ss (_mm_sub_ss (d, e), coefficient));
            g = _mm_add_ss (g, _mm_mul_ss (_mm_sub_ss (_mm_sub_ss (one, _mm_mul_ss (e, depth)), g), glide));
            _mm_store_ss (gains + i, g);
        }
        envelope = _mm_cvtss_f32 (e);
        gain = _mm_cvtss_f32 (g);
    }
};
} // namespace skerrow
