#include "products/trennic/ui/SpectrumFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The analyser's transform gives juce::dsp::FFT's forward spectrum at every
// size the analyser uses, within float rounding of the largest bin: on noise
// in both rows, and on a lone sine in the real row (its bin and its
// mirror's), where a pass turning the wrong way or out of order lands the
// energy elsewhere.
TEST (TrennicSpectrumFft, GivesJucesForwardSpectrum)
{
    for (const int order : { 12, 13, 14 })
        for (const bool sine : { false, true })
        {
            SCOPED_TRACE (juce::String (order) + (sine ? " sine" : " noise"));
            const int n = 1 << order;
            juce::Random random (order);
            std::vector<juce::dsp::Complex<float>> in ((size_t)n), out ((size_t)n);
            for (int i = 0; i < n; ++i)
                in[(size_t)i] = sine ? juce::dsp::Complex<float> (
                                           (float)std::sin (2.0 * juce::MathConstants<double>::pi * 37.0 * i / n), 0.0f)
                                     : juce::dsp::Complex<float> (random.nextFloat() - 0.5f, random.nextFloat() - 0.5f);
            juce::dsp::FFT (order).perform (in.data(), out.data(), false);

            corla::ui::SpectrumFft fft (order);
            ASSERT_EQ (fft.size(), n);
            for (int i = 0; i < n; ++i)
            {
                fft.real()[i] = in[(size_t)i].real();
                fft.imag()[i] = in[(size_t)i].imag();
            }
            fft.perform();
            float largest = 0.0f, worst = 0.0f;
            for (int i = 0; i < n; ++i)
                largest = std::max (largest, std::abs (out[(size_t)i]));
            for (int i = 0; i < n; ++i)
                worst =
                    std::max (worst, std::abs (out[(size_t)i] - std::complex<float> (fft.real()[i], fft.imag()[i])));
            EXPECT_LT (worst, 2.0e-6f * largest);
            if (sine)
                EXPECT_NEAR (fft.imag()[37], -0.5f * (float)n, 1.0e-3f * (float)n);
        }
}

// Every pass gives the bits of the plain radix-2 Stockham butterfly (sum at
// 2p, difference turned at 2p + 1, per point in the same order of
// operations), so the traces it feeds come out the same at every size: the
// small sizes run the plain loop, the analyser's sizes the wide ones.
TEST (TrennicSpectrumFft, EveryPassGivesThePlainButterflysBits)
{
    for (int order = 1; order <= 14; ++order)
    {
        SCOPED_TRACE (order);
        const int n = 1 << order;
        juce::Random random (order + 100);
        std::vector<float> re ((size_t)n), im ((size_t)n), yr ((size_t)n), yi ((size_t)n);
        for (int i = 0; i < n; ++i)
        {
            re[(size_t)i] = random.nextFloat() - 0.5f;
            im[(size_t)i] = random.nextFloat() - 0.5f;
        }
        corla::ui::SpectrumFft fft (order);
        std::copy (re.begin(), re.end(), fft.real());
        std::copy (im.begin(), im.end(), fft.imag());
        fft.perform();

        for (int span = n, stride = 1; span > 1; span /= 2, stride *= 2)
        {
            const int half = span / 2;
            for (int p = 0; p < half; ++p)
            {
                const double angle = -2.0 * 3.14159265358979323846 * (double)p / (double)span;
                const float wr = (float)std::cos (angle), wi = (float)std::sin (angle);
                for (int q = 0; q < stride; ++q)
                {
                    const size_t a = (size_t)(q + stride * p), b = a + (size_t)(stride * half),
                                 s = (size_t)(q + stride * 2 * p), d = s + (size_t)stride;
                    const float ur = re[a] - re[b], ui = im[a] - im[b];
                    yr[s] = re[a] + re[b];
                    yi[s] = im[a] + im[b];
                    yr[d] = ur * wr - ui * wi;
                    yi[d] = ur * wi + ui * wr;
                }
            }
            std::swap (re, yr);
            std::swap (im, yi);
        }
        int differing = 0;
        for (int i = 0; i < n; ++i)
            differing += fft.real()[i] != re[(size_t)i] || fft.imag()[i] != im[(size_t)i];
        EXPECT_EQ (differing, 0);
    }
}

// The windowed transform of two rings gives the bits of windowing the rings,
// oldest first, into the rows and transforming them: from the ring's start,
// from places whose runs of eight cross its end, and at a size below the
// wide first pass.
TEST (TrennicSpectrumFft, WindowedRingsGiveTheBitsOfWindowingFirst)
{
    struct Case
    {
        int order, start;
    };
    for (const auto [order, start] : { Case{ 13, 0 }, Case{ 13, 3 }, Case{ 13, 4096 + 5 }, Case{ 13, 8192 - 1 },
                                       Case{ 12, 4096 - 7 }, Case{ 14, 777 }, Case{ 3, 5 } })
    {
        SCOPED_TRACE (juce::String (order) + " from " + juce::String (start));
        const int n = 1 << order;
        juce::Random random (order * 31 + start);
        std::vector<float> window ((size_t)n), left ((size_t)n), right ((size_t)n);
        for (int i = 0; i < n; ++i)
        {
            window[(size_t)i] = random.nextFloat();
            left[(size_t)i] = random.nextFloat() - 0.5f;
            right[(size_t)i] = random.nextFloat() - 0.5f;
        }
        corla::ui::SpectrumFft plain (order), windowed (order);
        for (int i = 0; i < n; ++i)
        {
            plain.real()[i] = window[(size_t)i] * left[(size_t)((start + i) % n)];
            plain.imag()[i] = window[(size_t)i] * right[(size_t)((start + i) % n)];
        }
        plain.perform();
        windowed.performWindowed (window.data(), left.data(), right.data(), start);
        int differing = 0;
        for (int i = 0; i < n; ++i)
            differing += plain.real()[i] != windowed.real()[i] || plain.imag()[i] != windowed.imag()[i];
        EXPECT_EQ (differing, 0);
    }
}
