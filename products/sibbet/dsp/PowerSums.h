#pragma once

#include "products/sibbet/dsp/SpectralMath.h"

#include <cstring>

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

#if defined(__GNUC__)
using SumLanes = double __attribute__ ((vector_size (32))); // s0..s3 of sumOver
using PowerLanes = float __attribute__ ((vector_size (16)));

// sumOver's four partial sums as four lanes, for terms made from four powers at a time (weigh turns the powers
// at i into the four terms); the tail goes to s0 as in sumOver. One vector operation each where the build has
// four-double vectors.
template <typename Weigh, typename Term>
inline double sumOfPowersAnd (const float* power, int from, int to, Weigh&& weigh, Term&& term) noexcept
{
    SumLanes sum = { 0.0, 0.0, 0.0, 0.0 };
    int i = from;
    for (; i + 4 <= to; i += 4)
    {
        PowerLanes p;
        std::memcpy (&p, power + i, sizeof (p));
        SumLanes t = __builtin_convertvector(p, SumLanes);
        weigh (i, t);
        sum += t;
    }
    double s[4] = { sum[0], sum[1], sum[2], sum[3] };
    for (; i < to; ++i)
        s[0] += term (i);
    return (s[0] + s[1]) + (s[2] + s[3]);
}
#endif

// The sums of power[i], of i power[i] width and of power[i] weights[i] over from <= i < to, with sumOver's bits.
inline double sumOfPowers (const float* power, int from, int to) noexcept
{
    const auto term = [power] (int i) { return (double)power[i]; };
#if defined(__GNUC__)
    return sumOfPowersAnd (
        power, from, to, [] (int, SumLanes&) {}, term);
#else
    return sumOver (from, to, term);
#endif
}

inline double sumOfBinPowers (const float* power, int from, int to, float width) noexcept
{
    const auto term = [power, width] (int i) { return i * (double)power[i] * width; };
#if defined(__GNUC__)
    // The bin numbers as doubles, counted up rather than converted each time.
    SumLanes bins = { (double)from, (double)(from + 1), (double)(from + 2), (double)(from + 3) };
    const auto weigh = [&bins, width] (int, SumLanes& t)
    {
        t = bins * t * (double)width;
        bins += 4.0;
    };
    return sumOfPowersAnd (power, from, to, weigh, term);
#else
    return sumOver (from, to, term);
#endif
}

// sumOfPowers and sumOfBinPowers over one range in one pass, their additions side by side.
inline void sumsOfPowersAndBinPowers (const float* power, int from, int to, float width, double& plain,
                                      double& binWeighted) noexcept
{
#if defined(__GNUC__)
    SumLanes sum = { 0.0, 0.0, 0.0, 0.0 }, weightedSum = sum;
    SumLanes bins = { (double)from, (double)(from + 1), (double)(from + 2), (double)(from + 3) };
    int i = from;
    for (; i + 4 <= to; i += 4)
    {
        PowerLanes p;
        std::memcpy (&p, power + i, sizeof (p));
        const SumLanes t = __builtin_convertvector(p, SumLanes);
        sum += t;
        weightedSum += bins * t * (double)width;
        bins += 4.0;
    }
    double s[4] = { sum[0], sum[1], sum[2], sum[3] };
    double w[4] = { weightedSum[0], weightedSum[1], weightedSum[2], weightedSum[3] };
    for (; i < to; ++i)
    {
        s[0] += (double)power[i];
        w[0] += i * (double)power[i] * width;
    }
    plain = (s[0] + s[1]) + (s[2] + s[3]);
    binWeighted = (w[0] + w[1]) + (w[2] + w[3]);
#else
    plain = sumOfPowers (power, from, to);
    binWeighted = sumOfBinPowers (power, from, to, width);
#endif
}

inline double sumOfWeightedPowers (const float* power, const float* weights, int from, int to) noexcept
{
    const auto term = [power, weights] (int i) { return (double)power[i] * weights[i]; };
#if defined(__GNUC__)
    const auto weigh = [weights] (int i, SumLanes& t)
    {
        PowerLanes w;
        std::memcpy (&w, weights + i, sizeof (w));
        t = t * __builtin_convertvector(w, SumLanes);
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
