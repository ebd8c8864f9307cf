// The delay line's Lagrange reads: exact and fast runs, planned reads, and their SIMD sums.
#include "shared/dsp/core/DelayLine.h"

#include "shared/dsp/core/DelayLineSimd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace talvane::dsp
{
#if TALVANE_DELAY_SSE2
namespace
{
// Four reads' windows of four points as columns: r0 holds each read's p[0], r3 its p[3]. Windows that follow
// each other through the ring come as four loads, already columns.
__attribute__ ((always_inline)) inline void loadWindowColumns (const float* base, const int* first, __m128& r0,
                                                               __m128& r1, __m128& r2, __m128& r3) noexcept
{
    const float* const p = base + first[0];
    if (first[1] == first[0] + 1 && first[2] == first[0] + 2 && first[3] == first[0] + 3)
    {
        r0 = _mm_loadu_ps (p);
        r1 = _mm_loadu_ps (p + 1);
        r2 = _mm_loadu_ps (p + 2);
        r3 = _mm_loadu_ps (p + 3);
        return;
    }
    r0 = _mm_loadu_ps (p);
    r1 = _mm_loadu_ps (base + first[1]);
    r2 = _mm_loadu_ps (base + first[2]);
    r3 = _mm_loadu_ps (base + first[3]);
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
}
} // namespace
#endif

#if TALVANE_DELAY_AVX2
namespace
{
// The products and sums of a Lagrange run's reads four at a time, from their weights and window starts, in whole
// registers; the same operations in the same order as the scalar form, without fused multiply-adds, so they
// round alike. Four windows that follow each other through the ring (a read whose whole delay stays put) come as
// four loads of four points. Returns how many it did.
__attribute__ ((target ("avx2"))) int lagrangeSumsAvx2 (const float* base, const int* first, const double* w0,
                                                        const double* w1, const double* w2, const double* w3,
                                                        float* out, int m) noexcept
{
    int k = 0;
    for (; k + 4 <= m; k += 4)
    {
        __m128 r0, r1, r2, r3;
        loadWindowColumns (base, first + k, r0, r1, r2, r3);
        const __m256d sum = _mm256_add_pd (
            _mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (_mm256_cvtps_pd (r3), _mm256_loadu_pd (w0 + k)),
                                          _mm256_mul_pd (_mm256_cvtps_pd (r2), _mm256_loadu_pd (w1 + k))),
                           _mm256_mul_pd (_mm256_cvtps_pd (r1), _mm256_loadu_pd (w2 + k))),
            _mm256_mul_pd (_mm256_cvtps_pd (r0), _mm256_loadu_pd (w3 + k)));
        _mm_storeu_ps (out + k, _mm256_cvtpd_ps (sum));
    }
    return k;
}

// The fast reads' windows of first[0..8) as columns (p0 each read's oldest point, p3 its newest). Eight windows
// that follow each other through the ring (a read whose whole delay stays put) come as four loads of eight points,
// the rest as windows turned into columns.
__attribute__ ((target ("avx2"), always_inline)) inline void
windowsFastAvx2 (const float* base, const int* first, __m256& p0, __m256& p1, __m256& p2, __m256& p3) noexcept
{
    const __m256i steps = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i starts = _mm256_loadu_si256 ((const __m256i*)first);
    const __m256i expected = _mm256_add_epi32 (_mm256_set1_epi32 (first[0]), steps);
    if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (starts, expected)) == -1)
    {
        const float* const p = base + first[0];
        p0 = _mm256_loadu_ps (p);
        p1 = _mm256_loadu_ps (p + 1);
        p2 = _mm256_loadu_ps (p + 2);
        p3 = _mm256_loadu_ps (p + 3);
    }
    else if (_mm256_movemask_epi8 (
                 _mm256_cmpeq_epi32 (starts, _mm256_sub_epi32 (_mm256_set1_epi32 (first[0]), steps))) == -1)
    {
        // Windows that step back one sample each (a read moving away twice as fast as the writes): four loads of
        // eight points, their lanes reversed.
        const __m256i reversed = _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0);
        const float* const p = base + first[0] - 7;
        p0 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (p), reversed);
        p1 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (p + 1), reversed);
        p2 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (p + 2), reversed);
        p3 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (p + 3), reversed);
    }
    else
    {
        const __m256 r0 = windowPair (base, first, 0, 4), r1 = windowPair (base, first, 1, 5);
        const __m256 r2 = windowPair (base, first, 2, 6), r3 = windowPair (base, first, 3, 7);
        const __m256 a = _mm256_shuffle_ps (r0, r1, 0x44), b = _mm256_shuffle_ps (r0, r1, 0xEE);
        const __m256 c = _mm256_shuffle_ps (r2, r3, 0x44), d = _mm256_shuffle_ps (r2, r3, 0xEE);
        p0 = _mm256_shuffle_ps (a, c, 0x88);
        p1 = _mm256_shuffle_ps (a, c, 0xDD);
        p2 = _mm256_shuffle_ps (b, d, 0x88);
        p3 = _mm256_shuffle_ps (b, d, 0xDD);
    }
}

// The fast reads' products and sums of eight windows, in the scalar form's order.
__attribute__ ((target ("avx2"), always_inline)) inline __m256
sumsFastAvx2 (const float* base, const int* first, __m256 w0, __m256 w1, __m256 w2, __m256 w3) noexcept
{
    __m256 p0, p1, p2, p3;
    windowsFastAvx2 (base, first, p0, p1, p2, p3);
    return _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (p3, w0), _mm256_mul_ps (p2, w1)),
                          _mm256_add_ps (_mm256_mul_ps (p1, w2), _mm256_mul_ps (p0, w3)));
}

// readLagrangeRunFast's products and sums eight reads at a time, from their weights and window starts; the same
// operations in the same order as its scalar form. Returns how many it did.
__attribute__ ((target ("avx2"))) int lagrangeSumsFastAvx2 (const float* base, const int* first, const float* w0,
                                                            const float* w1, const float* w2, const float* w3,
                                                            float* out, int m) noexcept
{
    int k = 0;
    for (; k + 8 <= m; k += 8)
        _mm256_storeu_ps (out + k, sumsFastAvx2 (base, first + k, _mm256_loadu_ps (w0 + k), _mm256_loadu_ps (w1 + k),
                                                 _mm256_loadu_ps (w2 + k), _mm256_loadu_ps (w3 + k)));
    return k;
}

// sumsFastAvx2 of eight windows that follow each other from p on: four loads of eight points, the same products and
// sums in the same order.
__attribute__ ((target ("avx2"), always_inline)) inline __m256 sumsFollowingAvx2 (const float* p, __m256 w0, __m256 w1,
                                                                                  __m256 w2, __m256 w3) noexcept
{
    const __m256 p0 = _mm256_loadu_ps (p), p1 = _mm256_loadu_ps (p + 1), p2 = _mm256_loadu_ps (p + 2),
                 p3 = _mm256_loadu_ps (p + 3);
    return _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (p3, w0), _mm256_mul_ps (p2, w1)),
                          _mm256_add_ps (_mm256_mul_ps (p1, w2), _mm256_mul_ps (p0, w3)));
}

// lagrangeSumsFastAvx2 of one set of weights at two whole-sample offsets (the starts moved back by each, in the
// ring), the weights loaded once for both; returns how many reads of each it did.
__attribute__ ((target ("avx2"))) int lagrangeSumsFastPairAvx2 (const float* base, const int* first, int mask,
                                                                int offset1, int offset2, const float* w0,
                                                                const float* w1, const float* w2, const float* w3,
                                                                float* out1, float* out2, int m) noexcept
{
    const __m256i ring = _mm256_set1_epi32 (mask), by1 = _mm256_set1_epi32 (offset1), by2 = _mm256_set1_epi32 (offset2);
    const __m256i steps = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    int k = 0;
    for (; k + 8 <= m; k += 8)
    {
        const __m256 a0 = _mm256_loadu_ps (w0 + k), a1 = _mm256_loadu_ps (w1 + k), a2 = _mm256_loadu_ps (w2 + k),
                     a3 = _mm256_loadu_ps (w3 + k);
        const __m256i starts = _mm256_loadu_si256 ((const __m256i*)(first + k));
        // Windows that follow each other stay so at both offsets unless the ring's end falls among them: the starts
        // taken straight from the first one, no index stored and read back.
        const int start1 = (first[k] - offset1) & mask, start2 = (first[k] - offset2) & mask;
        const bool together = _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (
                                  starts, _mm256_add_epi32 (_mm256_set1_epi32 (first[k]), steps))) == -1 &&
                              start1 + 7 <= mask && start2 + 7 <= mask;
        if (together)
        {
            _mm256_storeu_ps (out1 + k, sumsFollowingAvx2 (base + start1, a0, a1, a2, a3));
            _mm256_storeu_ps (out2 + k, sumsFollowingAvx2 (base + start2, a0, a1, a2, a3));
            continue;
        }
        alignas (32) int moved1[8], moved2[8];
        _mm256_store_si256 ((__m256i*)moved1, _mm256_and_si256 (_mm256_sub_epi32 (starts, by1), ring));
        _mm256_store_si256 ((__m256i*)moved2, _mm256_and_si256 (_mm256_sub_epi32 (starts, by2), ring));
        _mm256_storeu_ps (out1 + k, sumsFastAvx2 (base, moved1, a0, a1, a2, a3));
        _mm256_storeu_ps (out2 + k, sumsFastAvx2 (base, moved2, a0, a1, a2, a3));
    }
    return k;
}
} // namespace
#endif

namespace
{
// The fast reads' products and sums from their weights and window starts: AVX2 eight at a time where the
// processor has it, SSE2 four at a time, the rest one by one, the same operations in the same order.
[[gnu::always_inline]] inline void lagrangeSumsFast (const float* base, const int* first, const float* w0,
                                                     const float* w1, const float* w2, const float* w3, float* out,
                                                     int m) noexcept
{
    int k = 0;
#if TALVANE_DELAY_AVX2
    if (hasAvx2)
        k = lagrangeSumsFastAvx2 (base, first, w0, w1, w2, w3, out, m);
#endif
#if TALVANE_DELAY_SSE2
    for (; k + 4 <= m; k += 4)
    {
        __m128 r0, r1, r2, r3;
        loadWindowColumns (base, first + k, r0, r1, r2, r3);
        const __m128 sum =
            _mm_add_ps (_mm_add_ps (_mm_mul_ps (r3, _mm_loadu_ps (w0 + k)), _mm_mul_ps (r2, _mm_loadu_ps (w1 + k))),
                        _mm_add_ps (_mm_mul_ps (r1, _mm_loadu_ps (w2 + k)), _mm_mul_ps (r0, _mm_loadu_ps (w3 + k))));
        _mm_storeu_ps (out + k, sum);
    }
#endif
    for (; k < m; ++k)
    {
        const float* const p = base + first[k];
        out[k] = (p[3] * w0[k] + p[2] * w1[k]) + (p[1] * w2[k] + p[0] * w3[k]);
    }
}
} // namespace

TALVANE_SIMD_CLONES void DelayLine::readLagrangeRun (int at, int written, const double* d, float* out,
                                                     int n) const noexcept
{
    constexpr int chunk = 64;
    int whole[chunk], first[chunk];
    double w0[chunk], w1[chunk], w2[chunk], w3[chunk];
    const double hi = (double)(size - 6);
    for (int k0 = 0; k0 < n; k0 += chunk)
    {
        const int m = std::min (chunk, n - k0);
        int farthest = 0;
        for (int k = 0; k < m; ++k)
        {
            double x = d[k0 + k];
            x = x <= hi ? x : hi;
            x = x >= 3.0 ? x : (hi < 3.0 ? hi : 3.0);
            const auto i = (int)x;
            const double a = x - (double)i;
            whole[k] = i;
            farthest = std::max (farthest, i);
            // The oldest of the four points, c - 2 for c = (at + k0 + k + size - i) & mask.
            first[k] = (at + k0 + k + size - i - 2) & mask;
            w0[k] = -a * (a - 1.0) * (a - 2.0) / 6.0;
            w1[k] = (a + 1.0) * (a - 1.0) * (a - 2.0) * 0.5;
            w2[k] = -(a + 1.0) * a * (a - 2.0) * 0.5;
            w3[k] = a * (a + 1.0) * (a - 1.0) / 6.0;
        }
        // Every point of the chunk in the written part (a full ring holds every point a clamped read reaches):
        // no read needs its own check.
        const bool inside = farthest + 1 < (int)std::min ((int64_t)written + k0, (int64_t)size);
        int k = 0;
#if TALVANE_DELAY_AVX2
        if (inside && hasAvx2)
            k = lagrangeSumsAvx2 (buffer.data(), first, w0, w1, w2, w3, out + k0, m);
#endif
#if TALVANE_DELAY_SSE2
        // Four reads at a time: their windows loaded whole and turned into columns, then the scalar form's
        // products and sums in its order, lane by lane.
        typedef double Doubles4 __attribute__ ((vector_size (32)));
        typedef float Floats4 __attribute__ ((vector_size (16)));
        for (; k + 4 <= m; k += 4)
        {
            const int j = k0 + k;
            if (!inside)
            {
                bool whole4 = true;
                for (int q = 0; q < 4; ++q)
                {
                    const int before = (int)std::min ((int64_t)written + j + q, (int64_t)size);
                    whole4 = whole4 && whole[k + q] + 1 < before;
                }
                if (!whole4)
                    break;
            }
            const float* const base = buffer.data();
            __m128 r0 = _mm_loadu_ps (base + first[k]), r1 = _mm_loadu_ps (base + first[k + 1]),
                   r2 = _mm_loadu_ps (base + first[k + 2]), r3 = _mm_loadu_ps (base + first[k + 3]);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3); // r0 holds each read's p[0], r3 its p[3]
            Doubles4 a0, a1, a2, a3;
            std::memcpy (&a0, w0 + k, sizeof (a0));
            std::memcpy (&a1, w1 + k, sizeof (a1));
            std::memcpy (&a2, w2 + k, sizeof (a2));
            std::memcpy (&a3, w3 + k, sizeof (a3));
            const Doubles4 p0 = __builtin_convertvector((Floats4)r0, Doubles4);
            const Doubles4 p1 = __builtin_convertvector((Floats4)r1, Doubles4);
            const Doubles4 p2 = __builtin_convertvector((Floats4)r2, Doubles4);
            const Doubles4 p3 = __builtin_convertvector((Floats4)r3, Doubles4);
            const Doubles4 sum = p3 * a0 + p2 * a1 + p1 * a2 + p0 * a3;
            const Floats4 result = __builtin_convertvector(sum, Floats4);
            std::memcpy (out + j, &result, sizeof (result));
        }
#endif
        for (; k < m; ++k)
        {
            const int j = k0 + k;
            const int behind = whole[k];
            const int before = (int)std::min ((int64_t)written + j, (int64_t)size);
            // The four points side by side from c - 2 on (the guard mirrors the ring's start past its end).
            const float* const p = buffer.data() + first[k];
            if (behind + 1 < before)
                out[j] = (float)(p[3] * w0[k] + p[2] * w1[k] + p[1] * w2[k] + p[0] * w3[k]);
            else if (behind - 2 >= before)
                out[j] = 0.0f; // all four points before the clear: the sum of zeros is +0 (w1 is above 0)
            else
                out[j] = readLagrangeNearCleared ((first[k] + 2) & mask, behind, before, w0[k], w1[k], w2[k], w3[k]);
        }
    }
}

TALVANE_SIMD_CLONES void DelayLine::planLagrangeRunFast (int at, const double* d, FastLagrangePlan& plan,
                                                         int n) const noexcept
{
    const double hi = (double)(size - 6), lo = hi < 3.0 ? hi : 3.0;
    int farthest = 0;
    for (int k = 0; k < n; ++k)
    {
        // readLagrangeAt's clamp as a min and a max (equal values pass either way, a NaN becomes hi).
        double x = d[k];
        x = x < hi ? x : hi;
        x = lo < x ? x : lo;
        const auto i = (int)x;
        const auto a = (float)(x - (double)i);
        farthest = std::max (farthest, i);
        plan.first[k] = (at + k + size - i - 2) & mask;
        const float below = a - 1.0f, twoBelow = a - 2.0f, above = a + 1.0f;
        const float outer = a * below * (1.0f / 6.0f), inner = above * twoBelow * 0.5f;
        plan.w0[k] = -outer * twoBelow;
        plan.w1[k] = inner * below;
        plan.w2[k] = -inner * a;
        plan.w3[k] = outer * above;
    }
    plan.count = n;
    plan.farthest = farthest;
}

TALVANE_SIMD_CLONES bool DelayLine::readPlannedLagrangeFast (const FastLagrangePlan& plan, int written, int offset,
                                                             float* out) const noexcept
{
    if (!(plan.farthest + offset + 1 < written))
        return false;
    const int m = plan.count;
    int moved[planLength];
    const int* first = plan.first;
    if (offset != 0)
    {
        for (int k = 0; k < m; ++k)
            moved[k] = (plan.first[k] - offset) & mask;
        first = moved;
    }
    const float *w0 = plan.w0, *w1 = plan.w1, *w2 = plan.w2, *w3 = plan.w3;
    const float* const base = buffer.data();
    lagrangeSumsFast (base, first, w0, w1, w2, w3, out, m);
    if (offset != 0 && m > 0)
        prefetchFollowing (first[m - 1]);
    return true;
}

TALVANE_SIMD_CLONES bool DelayLine::readPlannedLagrangeFastPair (const FastLagrangePlan& plan, int written, int offset1,
                                                                 float* out1, int offset2, float* out2) const noexcept
{
    if (!(plan.farthest + offset1 + 1 < written) || !(plan.farthest + offset2 + 1 < written))
        return false;
    const int m = plan.count;
    int k = 0;
#if TALVANE_DELAY_AVX2
    if (hasAvx2)
        k = lagrangeSumsFastPairAvx2 (buffer.data(), plan.first, mask, offset1, offset2, plan.w0, plan.w1, plan.w2,
                                      plan.w3, out1, out2, m);
#endif
    if (m > 0)
    {
        prefetchFollowing (plan.first[m - 1] - offset1);
        prefetchFollowing (plan.first[m - 1] - offset2);
    }
    // The rest as readPlannedLagrangeFast reads them.
    const int* const first = plan.first + k;
    const int rest = m - k;
    int moved[planLength];
    for (const auto& [offset, out] : { std::pair<int, float*> (offset1, out1), std::pair<int, float*> (offset2, out2) })
    {
        for (int j = 0; j < rest; ++j)
            moved[j] = (first[j] - offset) & mask;
        lagrangeSumsFast (buffer.data(), moved, plan.w0 + k, plan.w1 + k, plan.w2 + k, plan.w3 + k, out + k, rest);
    }
    return true;
}

TALVANE_SIMD_CLONES void DelayLine::readLagrangeRunFast (int at, int written, const double* d, float* out,
                                                         int n) const noexcept
{
    constexpr int chunk = 64;
    int first[chunk];
    float w0[chunk], w1[chunk], w2[chunk], w3[chunk];
    const double hi = (double)(size - 6), lo = hi < 3.0 ? hi : 3.0;
    const float* const base = buffer.data();
    for (int k0 = 0; k0 < n; k0 += chunk)
    {
        const int m = std::min (chunk, n - k0);
        int farthest = 0;
        for (int k = 0; k < m; ++k)
        {
            // The clamp as planLagrangeRunFast takes it.
            double x = d[k0 + k];
            x = x < hi ? x : hi;
            x = lo < x ? x : lo;
            const auto i = (int)x;
            const auto a = (float)(x - (double)i);
            farthest = std::max (farthest, i);
            first[k] = (at + k0 + k + size - i - 2) & mask;
            const float below = a - 1.0f, twoBelow = a - 2.0f, above = a + 1.0f;
            const float outer = a * below * (1.0f / 6.0f), inner = above * twoBelow * 0.5f;
            w0[k] = -outer * twoBelow;
            w1[k] = inner * below;
            w2[k] = -inner * a;
            w3[k] = outer * above;
        }
        if (!(farthest + 1 < (int)std::min ((int64_t)written + k0, (int64_t)size)))
        {
            // Near the last clear: readLagrangeAt read by read, as exact runs between the reads whose four points
            // all lie before the clear, which read +0 (as readLagrangeAt's sum of zeros, w1 being above 0).
            const auto silent = [&] (int k)
            {
                const int whole = (at + k0 + k - 2 - first[k]) & mask;
                return whole - 2 >= (int)std::min ((int64_t)written + k0 + k, (int64_t)size);
            };
            // Mostly a tap farther back than the line has been written: every read of the chunk silent, which
            // holds where the nearest of them is silent even at the chunk's first count.
            int nearest = size;
            for (int k = 0; k < m; ++k)
                nearest = std::min (nearest, ((at + k0 + k - 2 - first[k]) & mask) - k);
            if (nearest - 2 >= (int64_t)written + k0)
            {
                std::fill (out + k0, out + k0 + m, 0.0f);
                continue;
            }
            for (int k = 0; k < m;)
            {
                if (silent (k))
                {
                    out[k0 + k++] = 0.0f;
                    continue;
                }
                int end = k + 1;
                while (end < m && !silent (end))
                    ++end;
                readLagrangeRun ((at + k0 + k) & mask, (int)std::min ((int64_t)written + k0 + k, (int64_t)size),
                                 d + k0 + k, out + k0 + k, end - k);
                k = end;
            }
            continue;
        }
        lagrangeSumsFast (base, first, w0, w1, w2, w3, out + k0, m);
    }
}

void DelayLine::prefetchFollowing (int last) const noexcept
{
    // An output tap reads samples written long ago, which have left the cache: its next run starts past its last
    // window, so the lines that run needs are fetched while the other stages work.
    const float* const base = buffer.data();
    for (int line = 1; line <= 5; ++line)
        __builtin_prefetch (base + ((last + line * 16) & mask), 0, 3);
}

float DelayLine::readLagrangeNearCleared (int c, int n, int written, double w0, double w1, double w2,
                                          double w3) const noexcept
{
    auto at = [this, written] (int index, int behind)
    { return behind < written ? (double)buffer[(size_t)(index & mask)] : 0.0; };

    return (float)(at (c + 1, n - 2) * w0 + at (c, n - 1) * w1 + at (c - 1, n) * w2 + at (c - 2, n + 1) * w3);
}

} // namespace talvane::dsp
