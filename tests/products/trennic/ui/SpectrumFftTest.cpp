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
