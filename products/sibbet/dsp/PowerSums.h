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

// logForLevels of two doubles at once, with its operations.
inline __m128d logForLevelsPair (__m128d x) noexcept
{
    const __m128d one = _mm_set1_pd (1.0), half = _mm_set1_pd (0.5);
    const __m128i exponentMask = _mm_set1_epi64x (0x7ff), mantissa = _mm_set1_epi64x (0x000fffffffffffffll),
                  unit = _mm_set1_epi64x (0x3ff0000000000000ll), magic = _mm_set1_epi64x (0x4330000000000000ll);
    const auto c = [] (double v) { return _mm_set1_pd (v); };
    const auto pick = [] (__m128d mask, __m128d yes, __m128d no)
    { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };
    const __m128i bits = _mm_castpd_si128 (x);
    // The biased exponent (0..2047) made a double exactly through 2^52.
    const __m128d biased =
        _mm_sub_pd (_mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (_mm_srli_epi64 (bits, 52), exponentMask), magic)),
                    c (4503599627370496.0));
    __m128d e = _mm_sub_pd (biased, c (1023.0));
    __m128d m = _mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (bits, mantissa), unit));
    const __m128d high = _mm_cmpgt_pd (m, c (1.4142135623730951));
    m = pick (high, _mm_mul_pd (m, half), m);
    e = pick (high, _mm_add_pd (e, one), e);
    const __m128d s = _mm_div_pd (_mm_sub_pd (m, one), _mm_add_pd (m, one));
    const __m128d s2 = _mm_mul_pd (s, s), s4 = _mm_mul_pd (s2, s2);
    const __m128d series =
        _mm_add_pd (_mm_add_pd (c (1.0 / 3.0), _mm_mul_pd (s2, c (1.0 / 5.0))),
                    _mm_mul_pd (s4, _mm_add_pd (_mm_add_pd (c (1.0 / 7.0), _mm_mul_pd (s2, c (1.0 / 9.0))),
                                                _mm_mul_pd (s4, c (1.0 / 11.0)))));
    return _mm_add_pd (_mm_mul_pd (e, c (0.6931471805599453)),
                       _mm_mul_pd (_mm_mul_pd (c (2.0), s), _mm_add_pd (one, _mm_mul_pd (s2, series))));
}

// Two floats at i as doubles.
inline __m128d pairOfFloats (const float* values) noexcept
{
    return _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (values))));
}

// logsOfPowers two at a time.
inline void logsOfPowersInPairs (const float* power, double* logs, int count) noexcept
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd (logs + i, logForLevelsPair (_mm_add_pd (pairOfFloats (power + i), _mm_set1_pd (1.0e-20))));
    for (; i < count; ++i)
        logs[i] = logForLevels ((double)power[i] + 1.0e-20);
}

// powerLevelDb two at a time, with its operations.
inline void powerLevelsInPairs (const float* power, float* db, int count) noexcept
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const __m128 floored = _mm_max_ps (_mm_set1_ps (1.0e-24f),
                                           _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (power + i))));
        const __m128d log = logForLevelsPair (_mm_cvtps_pd (floored));
        const __m128 level = _mm_cvtpd_ps (_mm_mul_pd (_mm_set1_pd (4.3429448190325182), log));
        _mm_store_sd (reinterpret_cast<double*> (db + i), _mm_castps_pd (_mm_max_ps (_mm_set1_ps (-120.0f), level)));
    }
    for (; i < count; ++i)
        db[i] = powerLevelDb (power[i]);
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

// powerLevelDb of count powers.
inline void powerLevels (const float* power, float* db, int count) noexcept
{
#if defined(__SSE2__)
    powerLevelsInPairs (power, db, count);
#else
    for (int i = 0; i < count; ++i)
        db[i] = powerLevelDb (power[i]);
#endif
}

// logForLevels ((double) power[i] + 1e-20) for count powers.
inline void logsOfPowers (const float* power, double* logs, int count) noexcept
{
#if defined(__SSE2__)
    logsOfPowersInPairs (power, logs, count);
#else
    for (int i = 0; i < count; ++i)
        logs[i] = logForLevels ((double)power[i] + 1.0e-20);
#endif
}
} // namespace sibbet::engine
