#include "products/trennic/ui/SpectrumFft.h"

#include "shared/dsp/core/SimdClones.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace corla::ui
{
namespace
{
using V8 = float __attribute__ ((vector_size (32)));
using Lanes = int __attribute__ ((vector_size (32)));

inline V8 load (const float* p) noexcept
{
    V8 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, V8 v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

// The butterflies of a pass with `stride` 1, 2 or 4, eight points at a time:
// lane l holds q = l % stride of p + l / stride, and each pair of output rows
// is the sums and the turned differences interleaved in groups of `stride`.
// The same operations per point as the plain loop below.
template <int stride>
inline void narrowPass (const float* __restrict xr, const float* __restrict xi, float* __restrict yr,
                        float* __restrict yi, const float* __restrict wr, const float* __restrict wi, int half) noexcept
{
    constexpr Lanes low = stride == 1   ? Lanes{ 0, 8, 1, 9, 2, 10, 3, 11 }
                          : stride == 2 ? Lanes{ 0, 1, 8, 9, 2, 3, 10, 11 }
                                        : Lanes{ 0, 1, 2, 3, 8, 9, 10, 11 };
    constexpr Lanes high = low + 4;
    for (int p = 0; p < half; p += 8 / stride)
    {
        V8 cr, ci;
        for (int l = 0; l < 8; ++l)
        {
            cr[l] = wr[p + l / stride];
            ci[l] = wi[p + l / stride];
        }
        const V8 ar = load (xr + stride * p), ai = load (xi + stride * p);
        const V8 br = load (xr + stride * (p + half)), bi = load (xi + stride * (p + half));
        const V8 ur = ar - br, ui = ai - bi;
        const V8 sr = ar + br, si = ai + bi;
        const V8 dr = ur * cr - ui * ci, di = ur * ci + ui * cr;
        float *outR = yr + 2 * stride * p, *outI = yi + 2 * stride * p;
        store (outR, __builtin_shuffle (sr, dr, low));
        store (outR + 8, __builtin_shuffle (sr, dr, high));
        store (outI, __builtin_shuffle (si, di, low));
        store (outI + 8, __builtin_shuffle (si, di, high));
    }
}

// One pass over sequences `span` long, `stride` apart (span = 2 half): the
// point at p and the one half a span on become their sum at 2p and their
// difference turned by the pass's twiddle at 2p + 1.
TALVANE_SIMD_CLONES void pass (const float* __restrict xr, const float* __restrict xi, float* __restrict yr,
                               float* __restrict yi, const float* __restrict wr, const float* __restrict wi, int half,
                               int stride) noexcept
{
    if (stride >= 8)
    {
        for (int p = 0; p < half; ++p)
        {
            const float cr = wr[p], ci = wi[p];
            const float *ar = xr + stride * p, *ai = xi + stride * p;
            const float *br = ar + stride * half, *bi = ai + stride * half;
            float *sr = yr + stride * 2 * p, *si = yi + stride * 2 * p;
            float *dr = sr + stride, *di = si + stride;
            for (int q = 0; q < stride; ++q)
            {
                const float ur = ar[q] - br[q], ui = ai[q] - bi[q];
                sr[q] = ar[q] + br[q];
                si[q] = ai[q] + bi[q];
                dr[q] = ur * cr - ui * ci;
                di[q] = ur * ci + ui * cr;
            }
        }
        return;
    }
    if (stride * half % 8 == 0)
    {
        if (stride == 1)
            narrowPass<1> (xr, xi, yr, yi, wr, wi, half);
        else if (stride == 2)
            narrowPass<2> (xr, xi, yr, yi, wr, wi, half);
        else if (stride == 4)
            narrowPass<4> (xr, xi, yr, yi, wr, wi, half);
        if (stride == 1 || stride == 2 || stride == 4)
            return;
    }
    for (int q = 0; q < stride; ++q)
        for (int p = 0; p < half; ++p)
        {
            const int a = q + stride * p, b = a + stride * half, s = q + stride * 2 * p, d = s + stride;
            const float ur = xr[a] - xr[b], ui = xi[a] - xi[b];
            yr[s] = xr[a] + xr[b];
            yi[s] = xi[a] + xi[b];
            yr[d] = ur * wr[p] - ui * wi[p];
            yi[d] = ur * wi[p] + ui * wr[p];
        }
}
// Two passes in one sweep, the first over sequences `span` long and `stride`
// apart (span = 2 half, stride a multiple of 8), the second over those it leaves: the
// first pass's butterflies at p and p + half / 2 give the four points the
// second's two butterflies at p take, each with the operations `pass` takes
// for it, so the bits are those of the two passes one after the other.
TALVANE_SIMD_CLONES void passPair (const float* __restrict xr, const float* __restrict xi, float* __restrict yr,
                                   float* __restrict yi, const float* __restrict wr, const float* __restrict wi,
                                   const float* __restrict nextWr, const float* __restrict nextWi, int half,
                                   int stride) noexcept
{
    const int quarter = half / 2;
    for (int p = 0; p < quarter; ++p)
    {
        const V8 c1r = V8{} + wr[p], c1i = V8{} + wi[p], c2r = V8{} + wr[p + quarter], c2i = V8{} + wi[p + quarter];
        const V8 c3r = V8{} + nextWr[p], c3i = V8{} + nextWi[p];
        const float *ar = xr + stride * p, *ai = xi + stride * p;
        const float *br = ar + stride * quarter, *bi = ai + stride * quarter;
        const float *cr = ar + stride * half, *ci = ai + stride * half;
        const float *dr = br + stride * half, *di = bi + stride * half;
        float *outR = yr + 4 * stride * p, *outI = yi + 4 * stride * p;
        for (int q = 0; q < stride; q += 8)
        {
            // The first pass: (a, c) turned by c1, (b, d) by c2.
            const V8 a = load (ar + q), aI = load (ai + q), c = load (cr + q), cI = load (ci + q);
            const V8 b = load (br + q), bI = load (bi + q), d = load (dr + q), dI = load (di + q);
            const V8 ur = a - c, ui = aI - cI, sr1 = a + c, si1 = aI + cI;
            const V8 dr1 = ur * c1r - ui * c1i, di1 = ur * c1i + ui * c1r;
            const V8 vr = b - d, vi = bI - dI, sr2 = b + d, si2 = bI + dI;
            const V8 dr2 = vr * c2r - vi * c2i, di2 = vr * c2i + vi * c2r;
            // The second: the sums, and the differences, each pair turned by c3.
            const V8 sumR = sr1 - sr2, sumI = si1 - si2, diffR = dr1 - dr2, diffI = di1 - di2;
            store (outR + q, sr1 + sr2);
            store (outI + q, si1 + si2);
            store (outR + q + 2 * stride, sumR * c3r - sumI * c3i);
            store (outI + q + 2 * stride, sumR * c3i + sumI * c3r);
            store (outR + q + stride, dr1 + dr2);
            store (outI + q + stride, di1 + di2);
            store (outR + q + 3 * stride, diffR * c3r - diffI * c3i);
            store (outI + q + 3 * stride, diffR * c3i + diffI * c3r);
        }
    }
}
// The first pass (stride 1) of two channels read from rings of n samples
// from `start` on, each sample times the window at its place: the products
// windowing into the rows would store, taken by narrowPass<1>'s operations.
TALVANE_SIMD_CLONES void windowedFirstPass (const float* __restrict window, const float* __restrict left,
                                            const float* __restrict right, int start, float* __restrict yr,
                                            float* __restrict yi, const float* __restrict wr,
                                            const float* __restrict wi, int n) noexcept
{
    const int half = n / 2, mask = n - 1;
    // Eight samples from place i on, the run around the ring's end taken one by one.
    const auto ring = [start, mask, n] (const float* samples, int i) noexcept
    {
        const int at = (start + i) & mask;
        if (at + 8 <= n)
            return load (samples + at);
        V8 v;
        for (int l = 0; l < 8; ++l)
            v[l] = samples[(at + l) & mask];
        return v;
    };
    constexpr Lanes low{ 0, 8, 1, 9, 2, 10, 3, 11 };
    constexpr Lanes high = low + 4;
    for (int p = 0; p < half; p += 8)
    {
        const V8 cr = load (wr + p), ci = load (wi + p);
        const V8 wa = load (window + p), wb = load (window + p + half);
        const V8 ar = wa * ring (left, p), ai = wa * ring (right, p);
        const V8 br = wb * ring (left, p + half), bi = wb * ring (right, p + half);
        const V8 ur = ar - br, ui = ai - bi;
        const V8 sr = ar + br, si = ai + bi;
        const V8 dr = ur * cr - ui * ci, di = ur * ci + ui * cr;
        store (yr + 2 * p, __builtin_shuffle (sr, dr, low));
        store (yr + 2 * p + 8, __builtin_shuffle (sr, dr, high));
        store (yi + 2 * p, __builtin_shuffle (si, di, low));
        store (yi + 2 * p + 8, __builtin_shuffle (si, di, high));
    }
}
} // namespace

SpectrumFft::SpectrumFft (int order) : n (1 << order)
{
    for (int k = 0; k < 2; ++k)
    {
        re[k].assign ((size_t)n, 0.0f);
        im[k].assign ((size_t)n, 0.0f);
    }
    for (int span = n; span > 1; span /= 2)
        for (int p = 0; p < span / 2; ++p)
        {
            const double angle = -2.0 * 3.14159265358979323846 * (double)p / (double)span;
            twiddleRe.push_back ((float)std::cos (angle));
            twiddleIm.push_back ((float)std::sin (angle));
        }
}

void SpectrumFft::perform() noexcept
{
    passesFrom (0, n, 1, 0);
}

void SpectrumFft::performWindowed (const float* window, const float* left, const float* right, int start) noexcept
{
    if (n < 16)
    {
        for (int i = 0; i < n; ++i)
        {
            const int at = (start + i) & (n - 1);
            re[0][(size_t)i] = window[i] * left[at];
            im[0][(size_t)i] = window[i] * right[at];
        }
        perform();
        return;
    }
    windowedFirstPass (window, left, right, start & (n - 1), re[1].data(), im[1].data(), twiddleRe.data(),
                       twiddleIm.data(), n);
    passesFrom (1, n / 2, 2, (size_t)(n / 2));
}

void SpectrumFft::passesFrom (int from, int span, int stride, size_t twiddles) noexcept
{
    for (; span > 1;)
    {
        const int half = span / 2;
        const float *wr = twiddleRe.data() + twiddles, *wi = twiddleIm.data() + twiddles;
        if (stride >= 8 && span >= 4)
        {
            // Wide passes two at a time: half the sweeps through the rows.
            passPair (re[from].data(), im[from].data(), re[1 - from].data(), im[1 - from].data(), wr, wi, wr + half,
                      wi + half, half, stride);
            twiddles += (size_t)(half + half / 2);
            span /= 4;
            stride *= 4;
        }
        else
        {
            pass (re[from].data(), im[from].data(), re[1 - from].data(), im[1 - from].data(), wr, wi, half, stride);
            twiddles += (size_t)half;
            span /= 2;
            stride *= 2;
        }
        from = 1 - from;
    }
    if (from != 0)
    {
        std::swap (re[0], re[1]);
        std::swap (im[0], im[1]);
    }
}
} // namespace corla::ui
