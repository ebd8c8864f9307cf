/*
 * Checks the cut design with a free Q and the sloped high shelf, both by comparing coefficients
 * and by evaluating the response they give. The cuts are held against the equaliser band design,
 * which must agree for the same section Q. The shelf is held against the cookbook formulas worked
 * in double, and writes into an existing Biquad without touching its state.
 */
#include "shared/dsp/eq/CutAndShelfDesign.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace talvane::dsp;

namespace
{
// Evaluates the transfer function on the unit circle, with z1 standing for one sample of delay.
// The array holds b0, b1, b2, a0, a1, a2, so a caller must supply a0 even when it is 1.
double gainDb (const std::array<float, 6>& c, double freq, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * freq / rate);
    const auto z2 = z1 * z1;
    return 20.0 * std::log10 (std::abs (((double)c[0] + (double)c[1] * z1 + (double)c[2] * z2) /
                                        ((double)c[3] + (double)c[4] * z1 + (double)c[5] * z2)));
}
} // namespace

TEST (CutAndShelfDesign, CutsWithAFreeQ)
{
    const double rate = 48000.0;
    // Type 5 is a low-pass, every other type a high-pass.
    const auto lowPass = makeCutCoefficients (eqLowPass, 1000.0, 0.7071f, rate);
    EXPECT_NEAR (gainDb (lowPass, 1.0, rate), 0.0, 1.0e-4);
    EXPECT_LT (gainDb (lowPass, 20000.0, rate), -40.0);
    // Codes that name no cut, such as 9 and -1, must give exactly the high-pass.
    for (int type : { (int)eqHighPass, (int)eqPeak, 9, -1 })
    {
        const auto highPass = makeCutCoefficients (type, 1000.0, 0.7071f, rate);
        EXPECT_EQ (highPass, makeCutCoefficients (eqHighPass, 1000.0, 0.7071f, rate));
        // At its corner a second-order cut has a gain equal to Q, and 20·log10(0.7071) is -3.01
        // dB.
        EXPECT_NEAR (gainDb (highPass, 1000.0, rate), -3.01, 0.01);
        EXPECT_EQ (highPass[3], 1.0f);
    }

    // The Q sets the corner: 0.5024 is a section of the 96 dB/octave cut and
    // 5.101 its sharpest, as the band design makes them.
    const float sectionQs[] = { 0.5024f, 5.101f };
    // Slope index 4 has eight sections, so 0 and 7 are the first and the last.
    const int sections[] = { 0, 7 };
    for (int k = 0; k < 2; ++k)
    {
        // The 0 dB gain and the Q of 1 have no effect here, because the band design ignores both
        // for cuts and takes the Q from the section.
        const auto band = makeEqBandCoefficients (eqHighPass, 1000.0, 0.0f, 1.0f, 4, sections[k], rate);
        const auto free = makeCutCoefficients (eqHighPass, 1000.0, sectionQs[k], rate);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (free[(size_t)i], band[(size_t)i], 2.0e-4f)
                << "section " << sections[k] << " coefficient " << i;
    }

    // Frequencies are held to 10 Hz .. 0.475 × rate, Q to 0.1 .. 40.
    EXPECT_EQ (makeCutCoefficients (eqLowPass, 30000.0, 1.0f, rate),
               makeCutCoefficients (eqLowPass, 22800.0, 1.0f, rate));
    // At 48 kHz the upper limit is 0.475 × 48000 = 22800 Hz. Exact equality works because a value
    // outside the range is replaced by the limit before the design.
    EXPECT_EQ (makeCutCoefficients (eqHighPass, 5.0, 1.0f, rate), makeCutCoefficients (eqHighPass, 10.0, 1.0f, rate));
    EXPECT_EQ (makeCutCoefficients (eqHighPass, 500.0, 0.01f, rate),
               makeCutCoefficients (eqHighPass, 500.0, 0.1f, rate));
    EXPECT_EQ (makeCutCoefficients (eqHighPass, 500.0, 99.0f, rate),
               makeCutCoefficients (eqHighPass, 500.0, 40.0f, rate));
}

TEST (CutAndShelfDesign, SlopedHighShelf)
{
    const double rate = 48000.0;
    Biquad flat;
    // A value other than zero is needed here, or a setShelf that cleared the state would go
    // unnoticed.
    flat.s1 = 0.25f;
    setShelf (flat, 8000.0f, 0.0f, rate, 1.0f);
    // At 0 dB A is 1 and the numerator equals the denominator, so b0 is 1, b1 equals a1 and b2
    // equals a2.
    EXPECT_NEAR (flat.b0, 1.0f, 1.0e-6f);
    EXPECT_NEAR (flat.b1, flat.a1, 1.0e-6f);
    EXPECT_NEAR (flat.b2, flat.a2, 1.0e-6f);
    EXPECT_EQ (flat.s1, 0.25f); // the state is left alone

    // The cookbook high shelf with slope S, worked in double precision.
    struct Case
    {
        float f, gainDb, slope;
    };
    for (const auto& c : { Case{ 8000.0f, 6.0f, 1.0f }, Case{ 3000.0f, -9.0f, 0.5f }, Case{ 12000.0f, 4.0f, 2.0f } })
    {
        const double A = std::pow (10.0, c.gainDb / 40.0), w = 2.0 * M_PI * c.f / rate;
        // Slope 1 removes the A term and leaves √2. For slope 2 the factor is -0.5, so the root
        // stays real only while A + 1/A is below 4; at 4 dB it is about 2.05.
        const double alpha = std::sin (w) / 2.0 * std::sqrt ((A + 1.0 / A) * (1.0 / c.slope - 1.0) + 2.0);
        const double k = 2.0 * std::sqrt (A) * alpha, cw = std::cos (w);
        const double a0 = (A + 1.0) - (A - 1.0) * cw + k;
        // The order is b0, b1, b2, a1, a2, each divided by a0, to match the order of got.
        const double expected[] = { A * ((A + 1.0) + (A - 1.0) * cw + k) / a0,
                                    -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0,
                                    A * ((A + 1.0) + (A - 1.0) * cw - k) / a0, 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0,
                                    ((A + 1.0) - (A - 1.0) * cw - k) / a0 };
        Biquad shelf;
        setShelf (shelf, c.f, c.gainDb, rate, c.slope);
        const float got[] = { shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2 };
        // The limit is absolute for coefficients up to 1 and relative above that, since float
        // error grows with size.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (got[i], expected[i], 2.0e-6 * std::max (1.0, std::abs (expected[i])))
                << c.f << " Hz, coefficient " << i;
    }

    Biquad air;
    setShelf (air, 8000.0f, 6.0f, rate, 1.0f);
    // The Biquad keeps no a0 among the values read here, so the normalised 1 goes in at index 3
    // for gainDb.
    const std::array<float, 6> c{ air.b0, air.b1, air.b2, 1.0f, air.a1, air.a2 };
    EXPECT_NEAR (gainDb (c, 20.0, rate), 0.0, 0.01);
    EXPECT_NEAR (gainDb (c, 23500.0, rate), 6.0, 0.1);
    // A shelf has half its decibels at its corner, 3 of 6.
    EXPECT_NEAR (gainDb (c, 8000.0, rate), 3.0, 0.1);
}
