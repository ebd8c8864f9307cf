/*
 * Tests the real FFT in three ways: bit for bit against a plain scalar transform written here,
 * within rounding against JUCE's, and on a cosine whose spectrum is known. The n real samples are
 * packed as n/2 complex points, transformed, and split into bins 0 to n/2, stored in place as n +
 * 2 interleaved floats; the inverse undoes these steps. Because the first test compares bits,
 * regrouping an expression in the plain transform can break it even where the mathematics is
 * unchanged.
 */
#include "shared/dsp/core/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace realffttest
{
// The transforms one point at a time: the complex points in bit-reversed
// order, the first two stages as one radix-4 pass, radix-2 stages, and the
// split into the real spectrum (or its reverse), each value with the same
// operations in the same order.
struct PlainFft
{
    int n, half, bits;
    std::vector<float> re, im;

    explicit PlainFft (int order) : n (1 << order), half (n / 2), bits (order - 1), re ((size_t)half), im ((size_t)half)
    {
    }

    // Mirrors the low `bits` bits of i: with order 4 there are 3 bits, so 1 (001) becomes 4 (100)
    // and 3 (011) becomes 6 (110).
    int reversed (int i) const
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        return r;
    }
    static float cosOf (int j, int period) { return (float)std::cos (6.283185307179586476925 * j / period); }
    static float minusSinOf (int j, int period) { return (float)-std::sin (6.283185307179586476925 * j / period); }

    // Works in place on re and im, which must hold the points in bit-reversed order, and leaves
    // them in natural order. It needs at least four points, hence an order of 3 or more.
    void complexTransform()
    {
        for (int k = 0; k < half; k += 4)
        {
            float* r = &re[(size_t)k];
            float* i = &im[(size_t)k];
            const float ar = r[0] + r[1], ai = i[0] + i[1], br = r[0] - r[1], bi = i[0] - i[1];
            const float cr = r[2] + r[3], ci = i[2] + i[3], dr = r[2] - r[3], di = i[2] - i[3];
            r[0] = ar + cr, i[0] = ai + ci, r[2] = ar - cr, i[2] = ai - ci;
            // Multiplying dr + i·di by -i gives di - i·dr, so this twiddle costs a swap and a sign
            // instead of a product.
            r[1] = br + di, i[1] = bi - dr, r[3] = br - di, i[3] = bi + dr;
        }
        // Each pass joins two blocks of span points into one of 2 * span: with half = 16 the spans
        // are 4 and 8, and with half = 4 the loop does not run.
        for (int span = 4; span < half; span *= 2)
            for (int k = 0; k < half; k += 2 * span)
                for (int j = 0; j < span; ++j)
                {
                    const float wc = cosOf (j, 2 * span), ws = minusSinOf (j, 2 * span);
                    const auto a = (size_t)(k + j), b = (size_t)(k + span + j);
                    const float tr = re[b] * wc - im[b] * ws, ti = re[b] * ws + im[b] * wc;
                    const float ar = re[a], ai = im[a];
                    re[b] = ar - tr, im[b] = ai - ti, re[a] = ar + tr, im[a] = ai + ti;
                }
    }

    void forward (float* data)
    {
        // Even samples become real parts and odd samples imaginary parts, so a complex transform
        // of half the size carries the whole input.
        for (int m = 0; m < half; ++m)
            re[(size_t)m] = data[2 * reversed (m)], im[(size_t)m] = data[2 * reversed (m) + 1];
        complexTransform();
        // Point 0 holds the sum of the even samples and the sum of the odd ones; adding them gives
        // bin 0 and subtracting gives bin n/2, both purely real.
        data[0] = re[0] + im[0], data[1] = 0.0f, data[n] = re[0] - im[0], data[n + 1] = 0.0f;
        for (int k = 1; k < half; ++k)
        {
            const float zr = re[(size_t)k], zi = im[(size_t)k];
            // y is the conjugate of point half - k. Half of z + y is the even samples' spectrum,
            // and (z - y) / 2i is the odd samples', which is turned by the bin's twiddle before
            // the two are added.
            const float yr = re[(size_t)(half - k)], yi = -im[(size_t)(half - k)];
            const float er = 0.5f * (zr + yr), ei = 0.5f * (zi + yi);
            const float or_ = 0.5f * (zi - yi), oi = -0.5f * (zr - yr);
            const float c = cosOf (k, n), s = minusSinOf (k, n);
            data[2 * k] = er + (c * or_ - s * oi);
            data[2 * k + 1] = ei + (c * oi + s * or_);
        }
    }

    void inverse (float* data)
    {
        for (int k = 0; k < half; ++k)
        {
            // Bin k is paired with bin n/2 - k. For k = 0 these are bins 0 and n/2, whose
            // imaginary parts are taken as 0 and not read.
            const float ar = k == 0 ? data[0] : data[2 * k], ai = k == 0 ? 0.0f : data[2 * k + 1];
            const float br = k == 0 ? data[n] : data[n - 2 * k], bi = k == 0 ? 0.0f : -data[n - 2 * k + 1];
            const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
            const float dr = 0.5f * (ar - br), di = 0.5f * (ai - bi);
            const float c = cosOf (k, n), s = -minusSinOf (k, n);
            const float or_ = c * dr - s * di, oi = c * di + s * dr;
            re[(size_t)reversed (k)] = er - oi;
            // The point is stored conjugated and the output is conjugated again, which makes the
            // forward complexTransform compute an inverse.
            im[(size_t)reversed (k)] = -(ei + or_);
        }
        complexTransform();
        // The two complex transforms together multiply by half, so this factor makes inverse after
        // forward return the input.
        const float scale = 1.0f / (float)half;
        for (int m = 0; m < half; ++m)
            data[2 * m] = re[(size_t)m] * scale, data[2 * m + 1] = -im[(size_t)m] * scale;
    }
};

// Every size from the smallest, on noise, on signed zeros and on a zero tail, with imaginary parts of bins 0 and
// n/2 that the inverse must not read.
TEST (RealFft, TheTransformsGiveThePlainFormsBits)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int order = 3; order <= 13; ++order)
    {
        const int n = 1 << order;
        talvane::dsp::RealFft fft (order);
        PlainFft plain (order);
        for (int trial = 0; trial < 6; ++trial)
        {
            std::vector<float> ours ((size_t)n + 2, 0.0f);
            // Signed zeros expose a skipped or reordered addition: -0.0 + 0.0 is 0.0, but -0.0 +
            // -0.0 stays -0.0.
            for (int j = 0; j < n; ++j)
                ours[(size_t)j] =
                    trial == 0 ? (j % 3 == 0 ? -0.0f : 0.0f) : (trial == 1 && j >= 3 * n / 4 ? 0.0f : noise (random));
            auto expected = ours;
            fft.forward (ours.data());
            plain.forward (expected.data());
            ASSERT_EQ (std::memcmp (ours.data(), expected.data(), sizeof (float) * ours.size()), 0)
                << "forward, order " << order << ", trial " << trial;

            // Both arrays take the same product, so the inverses start from identical data; the
            // real parts of bins 0 and n/2 stay as the forward transform left them.
            for (int j = 2; j < n; ++j)
                expected[(size_t)j] = ours[(size_t)j] *= noise (random);
            expected[1] = ours[1] = trial % 2 == 0 ? noise (random) : -0.0f;
            expected[(size_t)n + 1] = ours[(size_t)n + 1] = trial % 2 == 0 ? -0.0f : noise (random);
            fft.inverse (ours.data());
            plain.inverse (expected.data());
            ASSERT_EQ (std::memcmp (ours.data(), expected.data(), sizeof (float) * (size_t)n), 0)
                << "inverse, order " << order << ", trial " << trial;
        }
    }
}

// The transform gives JUCE's real-only spectrum (bins 0..n/2, interleaved) to
// float rounding, and its inverse gives the input back.
TEST (RealFft, ForwardIsJucesRealSpectrumAndInverseGivesTheInputBack)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const int order : { 3, 4, 5, 8, 12, 13 })
    {
        const int n = 1 << order;
        std::vector<float> input ((size_t)n);
        for (auto& x : input)
            x = noise (random);

        std::vector<float> ours ((size_t)n + 2);
        std::copy (input.begin(), input.end(), ours.begin());
        talvane::dsp::RealFft fft (order);
        ASSERT_EQ (fft.size(), n);
        fft.forward (ours.data());

        // JUCE's transform works in place and needs room for 2 * n floats; the flag limits it to
        // the non-negative frequencies compared below.
        std::vector<float> juces ((size_t)(2 * n), 0.0f);
        std::copy (input.begin(), input.end(), juces.begin());
        juce::dsp::FFT (order).performRealOnlyForwardTransform (juces.data(), true);

        // Errors grow with the transform's depth: measured against the spectrum's size.
        double worst = 0.0, peak = 0.0;
        for (int k = 0; k <= n / 2; ++k)
            for (const int part : { 0, 1 })
            {
                const size_t i = (size_t)(2 * k + part);
                worst = std::max (worst, (double)std::abs (ours[i] - juces[i]));
                peak = std::max (peak, (double)std::abs (juces[i]));
            }
        EXPECT_LT (worst, peak * 1.0e-5) << "order " << order;

        fft.inverse (ours.data());
        double back = 0.0;
        for (int j = 0; j < n; ++j)
            back = std::max (back, (double)std::abs (ours[(size_t)j] - input[(size_t)j]));
        EXPECT_LT (back, 1.0e-5) << "order " << order;
    }
}

TEST (RealFft, ASineLandsInItsBin)
{
    constexpr int order = 10, n = 1 << order, bin = 37;
    std::vector<float> data ((size_t)n + 2);
    for (int j = 0; j < n; ++j)
        data[(size_t)j] = std::cos (2.0 * M_PI * bin * j / n);
    talvane::dsp::RealFft fft (order);
    fft.forward (data.data());
    for (int k = 0; k <= n / 2; ++k)
    {
        const float magnitude = std::hypot (data[(size_t)(2 * k)], data[(size_t)(2 * k + 1)]);
        // Exactly 37 cycles fit in the 1024 samples, so nothing leaks into other bins and a unit
        // cosine gives n / 2 = 512 in its own.
        EXPECT_NEAR (magnitude, k == bin ? n / 2.0f : 0.0f, 2.0e-3f * n) << "bin " << k;
    }
}
} // namespace realffttest
