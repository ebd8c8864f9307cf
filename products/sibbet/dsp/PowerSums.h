#pragma once

#include "products/sibbet/dsp/SpectralMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The detector's sums over power bins, and the vector forms that give the same bits.
namespace sibbet::engine
{
// term (i) summed over from <= i < to in four interleaved partial sums, so the
// additions do not wait on each other one by one.
template <typename Term> inline double sumOver (int from, int to, Term&& term) noexcept
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = from;
    for (; i + 4 <= to; i += 4)
    {
        s0 += term (i);
        s1 += term (i + 1);
        s2 += term (i + 2);
        s3 += term (i + 3);
    }
    for (; i < to; ++i)
        s0 += term (i);
    return (s0 + s1) + (s2 + s3);
}

#if defined(__SSE2__)
// sumOver's four partial sums as two pairs of lanes, s0 s1 and s2 s3, for terms made from four powers at a time
// (weigh gives the two pairs' terms from the powers' pairs and i); the tail goes to s0 as in sumOver.
template <typename Weigh, typename Term>
inline double sumOfPowersAnd (const float* power, int from, int to, Weigh&& weigh, Term&& term) noexcept
{
    __m128d low = _mm_setzero_pd(), high = _mm_setzero_pd();
    int i = from;
    for (; i + 4 <= to; i += 4)
    {
        const __m128 p = _mm_loadu_ps (power + i);
        __m128d first = _mm_cvtps_pd (p), second = _mm_cvtps_pd (_mm_movehl_ps (p, p));
        weigh (i, first, second);
        low = _mm_add_pd (low, first);
        high = _mm_add_pd (high, second);
    }
    alignas (16) double s[4];
    _mm_store_pd (s, low);
    _mm_store_pd (s + 2, high);
    for (; i < to; ++i)
        s[0] += term (i);
    return (s[0] + s[1]) + (s[2] + s[3]);
}

#endif

// The sums of power[i], of i power[i] width and of power[i] weights[i] over from <= i < to, with sumOver's bits.
inline double sumOfPowers (const float* power, int from, int to) noexcept
{
    const auto term = [power] (int i) { return (double)power[i]; };
#if defined(__SSE2__)
    return sumOfPowersAnd (
        power, from, to, [] (int, __m128d&, __m128d&) {}, term);
#else
    return sumOver (from, to, term);
#endif
}

inline double sumOfBinPowers (const float* power, int from, int to, float width) noexcept
{
    const auto term = [power, width] (int i) { return i * (double)power[i] * width; };
#if defined(__SSE2__)
    const __m128d w = _mm_set1_pd ((double)width), four = _mm_set1_pd (4.0);
    // The bin numbers as doubles, counted up rather than converted each time.
    __m128d low = _mm_set_pd (from + 1, from), high = _mm_set_pd (from + 3, from + 2);
    const auto weigh = [w, four, &low, &high] (int, __m128d& first, __m128d& second)
    {
        first = _mm_mul_pd (_mm_mul_pd (low, first), w);
        second = _mm_mul_pd (_mm_mul_pd (high, second), w);
        low = _mm_add_pd (low, four);
        high = _mm_add_pd (high, four);
    };
    return sumOfPowersAnd (power, from, to, weigh, term);
#else
    return sumOver (from, to, term);
#endif
}

inline double sumOfWeightedPowers (const float* power, const float* weights, int from, int to) noexcept
{
    const auto term = [power, weights] (int i) { return (double)power[i] * weights[i]; };
#if defined(__SSE2__)
    const auto weigh = [weights] (int i, __m128d& first, __m128d& second)
    {
        const __m128 w = _mm_loadu_ps (weights + i);
        first = _mm_mul_pd (first, _mm_cvtps_pd (w));
        second = _mm_mul_pd (second, _mm_cvtps_pd (_mm_movehl_ps (w, w)));
    };
    return sumOfPowersAnd (power, from, to, weigh, term);
#else
    return sumOver (from, to, term);
#endif
}

// powerLevelDb of count powers, and logForLevels ((double) power[i] + 1e-20) of count powers, several at a time
// with the same operations.
void powerLevels (const float* power, float* db, int count) noexcept;
void logsOfPowers (const float* power, double* logs, int count) noexcept;
} // namespace sibbet::engine
