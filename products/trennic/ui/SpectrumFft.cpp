#include "products/trennic/ui/SpectrumFft.h"

#include "shared/dsp/core/SimdClones.h"

#include <cmath>
#include <utility>

namespace corla::ui
{
namespace
{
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
    int from = 0;
    size_t twiddles = 0;
    for (int span = n, stride = 1; span > 1; span /= 2, stride *= 2)
    {
        const int half = span / 2;
        pass (re[from].data(), im[from].data(), re[1 - from].data(), im[1 - from].data(), twiddleRe.data() + twiddles,
              twiddleIm.data() + twiddles, half, stride);
        twiddles += (size_t)half;
        from = 1 - from;
    }
    if (from != 0)
    {
        std::swap (re[0], re[1]);
        std::swap (im[0], im[1]);
    }
}
} // namespace corla::ui
