#include "shared/dsp/core/DelayLine.h"

#include "shared/dsp/core/DelayLineSimd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace talvane::dsp
{

int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int oddLength (double ms, double sampleRate)
{
    auto length = (int)std::lround (ms * 0.001 * sampleRate);
    if ((length & 1) == 0)
        ++length;
    return std::max (length, 3);
}

void DelayLine::setSize (int minimumSize)
{
    // At least one sample more than the guard, so the mirror never wraps onto itself.
    size = nextPowerOfTwo (std::max (minimumSize, guard + 1));
    mask = size - 1;
    buffer.assign ((size_t)(size + guard), 0.0f);
    writeIndex = 0;
    filled = 0;
}

void DelayLine::write (const float* x, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int run = std::min (n - done, size - writeIndex);
        std::memcpy (&buffer[(size_t)writeIndex], x + done, sizeof (float) * (size_t)run);
        done += run;
        writeIndex = (writeIndex + run) & mask;
    }

    std::memcpy (&buffer[(size_t)size], &buffer[0], sizeof (float) * (size_t)guard);
    filled = (int)std::min ((int64_t)filled + n, (int64_t)size);

    // The next write lands on samples a whole ring old, long gone from the cache: asked for now, they arrive
    // while other work runs, rather than holding up the stores that follow that write.
    const int ahead = std::min (2 * n, 256);
    for (int k = 0; k < ahead; k += 16)
        __builtin_prefetch (&buffer[(size_t)((writeIndex + k) & mask)], 1, 3);
}

void DelayLine::readIntRun (int at, int written, int d, float* out, int n) const noexcept
{
    d = d < 1 ? 1 : d;
    const int start = (at - d - 1) & mask;

    if (d < written)
    {
        const int first = std::min (n, size - start);
        std::memcpy (out, &buffer[(size_t)start], sizeof (float) * (size_t)first);
        std::memcpy (out + first, &buffer[0], sizeof (float) * (size_t)(n - first));
        return;
    }

    for (int k = 0; k < n; ++k)
        out[k] = d < written + k ? buffer[(size_t)((start + k) & mask)] : 0.0f;
}

TALVANE_SIMD_CLONES void DelayLine::addCubicTap (int at, int written, float d, float gain, float* out,
                                                 int n) const noexcept
{
    d = d < 1.0f ? 1.0f : d;
    const auto whole = (int)d;
    const float t = d - (float)whole;

    if (whole + 2 >= written)
    {
        for (int k = 0; k < n; ++k)
            out[k] += readCubicAt (at + k, d, written + k) * gain;
        return;
    }

    // The windows of successive samples follow each other through the ring; the guard lets one start at its
    // last index, so only the start wraps.
    const int start = (at - whole - 3) & mask;
    const int first = std::min (n, size - start);
    const float* p = &buffer[(size_t)start];
    for (int k = 0; k < first; ++k)
        out[k] += cubicWindow (p + k, t) * gain;

    p = buffer.data();
    for (int k = first; k < n; ++k)
        out[k] += cubicWindow (p + (k - first), t) * gain;
}

#if TALVANE_DELAY_AVX2
namespace
{
// Decided once as the program loads, so the audio thread never waits on a guarded static.
const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

// The windows of reads a and b in the two halves of one vector.
__attribute__ ((target ("avx2"))) inline __m256 windowPair (const float* base, const int* starts, int a, int b) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (base + starts[a])),
                                 _mm_loadu_ps (base + starts[b]), 1);
}

// cubicWindows eight reads at a time; returns how many it did. The same operations in the same order as
// cubic(), without fused multiply-adds, so it rounds as the other forms do.
__attribute__ ((target ("avx2"))) int cubicWindowsAvx2 (const float* base, const int* starts, const float* t,
                                                        float* out, int n) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f), twoAndHalf = _mm256_set1_ps (2.5f), two = _mm256_set1_ps (2.0f),
                 oneAndHalf = _mm256_set1_ps (1.5f);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        // Reads k..k+3 in the low halves, k+4..k+7 in the high ones; then a 4×4 transpose in each half.
        const __m256 r0 = windowPair (base, starts, k, k + 4), r1 = windowPair (base, starts, k + 1, k + 5);
        const __m256 r2 = windowPair (base, starts, k + 2, k + 6), r3 = windowPair (base, starts, k + 3, k + 7);
        const __m256 a = _mm256_shuffle_ps (r0, r1, 0x44), b = _mm256_shuffle_ps (r0, r1, 0xEE);
        const __m256 c = _mm256_shuffle_ps (r2, r3, 0x44), d = _mm256_shuffle_ps (r2, r3, 0xEE);
        const __m256 y2 = _mm256_shuffle_ps (a, c, 0x88), y1 = _mm256_shuffle_ps (a, c, 0xDD);
        const __m256 y0 = _mm256_shuffle_ps (b, d, 0x88), ym1 = _mm256_shuffle_ps (b, d, 0xDD);

        const __m256 c1 = _mm256_mul_ps (_mm256_sub_ps (y1, ym1), half);
        const __m256 c2 =
            _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (ym1, _mm256_mul_ps (twoAndHalf, y0)), _mm256_mul_ps (two, y1)),
                           _mm256_mul_ps (half, y2));
        const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (y2, ym1), half),
                                         _mm256_mul_ps (oneAndHalf, _mm256_sub_ps (y0, y1)));
        const __m256 tt = _mm256_loadu_ps (t + k);
        const __m256 r = _mm256_add_ps (
            _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, tt), c2), tt), c1), tt), y0);
        _mm256_storeu_ps (out + k, r);
    }
    return k;
}
} // namespace
#endif

void DelayLine::cubicWindows (const float* base, const int* starts, const float* t, float* out, int n) noexcept
{
    int k = 0;

#if TALVANE_DELAY_AVX2
    if (hasAvx2)
        k = cubicWindowsAvx2 (base, starts, t, out, n);
#endif

#if TALVANE_DELAY_SSE2
    // Four windows loaded whole and turned into four columns (oldest to newest point of four reads), then the
    // same operations as cubic() in the same order, so every lane rounds as the scalar form does.
    const __m128 half = _mm_set1_ps (0.5f), twoAndHalf = _mm_set1_ps (2.5f), two = _mm_set1_ps (2.0f),
                 oneAndHalf = _mm_set1_ps (1.5f);

    for (; k + 4 <= n; k += 4)
    {
        // Windows k..k+3 as rows, transposed into columns.
        __m128 y2 = _mm_loadu_ps (base + starts[k]);
        __m128 y1 = _mm_loadu_ps (base + starts[k + 1]);
        __m128 y0 = _mm_loadu_ps (base + starts[k + 2]);
        __m128 ym1 = _mm_loadu_ps (base + starts[k + 3]);
        _MM_TRANSPOSE4_PS (y2, y1, y0, ym1);

        const __m128 c1 = _mm_mul_ps (_mm_sub_ps (y1, ym1), half);
        const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (twoAndHalf, y0)), _mm_mul_ps (two, y1)),
                                      _mm_mul_ps (half, y2));
        const __m128 c3 =
            _mm_add_ps (_mm_mul_ps (_mm_sub_ps (y2, ym1), half), _mm_mul_ps (oneAndHalf, _mm_sub_ps (y0, y1)));
        const __m128 tt = _mm_loadu_ps (t + k);
        const __m128 r =
            _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, tt), c2), tt), c1), tt), y0);
        _mm_storeu_ps (out + k, r);
    }
#endif

    for (; k < n; ++k)
        out[k] = cubicWindow (base + starts[k], t[k]);
}

float DelayLine::readCubicNearCleared (int at, float d, int written) const noexcept
{
    const auto whole = (int)d;
    const int i = (at - whole - 1) & mask;

    // Points at or beyond the last clear read as silence.
    auto point = [this, written] (int index, int behind)
    { return behind < written ? buffer[(size_t)(index & mask)] : 0.0f; };

    return cubic (point (i + 1, whole - 1), point (i, whole), point (i - 1, whole + 1), point (i - 2, whole + 2),
                  d - (float)whole);
}
} // namespace talvane::dsp
