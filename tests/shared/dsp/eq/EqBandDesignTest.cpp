/*
 * Tests the equaliser band design for its six shapes, looking at section counts, section Qs,
 * responses and argument limits. A steep cut is a cascade: a caller asks for the section count,
 * designs each section by index and adds up their decibels. The double form is tested in depth,
 * and the float form is then only compared with it value by value.
 */
#include "shared/dsp/eq/EqBandDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace talvane::dsp;

namespace
{
// |H| in dB of one section at a frequency.
double sectionDb (const std::array<double, 6>& c, double freq, double rate)
{
    // One sample of delay at this frequency is a unit vector turned by -2πf/rate.
    const auto z1 = std::polar (1.0, -2.0 * M_PI * freq / rate);
    const auto z2 = z1 * z1;
    return 20.0 * std::log10 (std::abs ((c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2)));
}

// Q of a cut section from its coefficients: a2 = c(1 − K/Q + K²), a0 = 1, c = 1/(1 + K/Q + K²).
double cutSectionQ (int slopeIndex, int section)
{
    const double rate = 48000.0, f = 1000.0;
    const auto c = makeEqBandCoefficientsDouble (eqHighPass, f, 0.0f, 1.0f, slopeIndex, section, rate);
    const double K = std::tan (M_PI * f / rate);
    // In the high-pass b0 is c, so 1/v is 1 + K/Q + K². Taking away 1 and K² leaves K/Q, and K
    // divided by that is Q.
    const double v = c[0];
    return K / ((1.0 / v - 1.0 - K * K));
}
} // namespace

TEST (EqBandDesign, SectionCountsAndButterworthQs)
{
    struct Case
    {
        int shape, slope, sections;
    };
    // Each section adds 12 dB per octave, so slope index 4 with eight sections is 96 dB per
    // octave. An index of 9 is treated as 4 and -3 as 0, and the peak and notch keep one section
    // whatever the slope.
    for (const auto& c : { Case{ eqHighPass, 0, 1 }, Case{ eqHighPass, 1, 2 }, Case{ eqLowPass, 2, 4 },
                           Case{ eqLowPass, 3, 6 }, Case{ eqHighPass, 4, 8 }, Case{ eqHighPass, 9, 8 },
                           Case{ eqHighPass, -3, 1 }, Case{ eqPeak, 4, 1 }, Case{ eqNotch, 4, 1 } })
        EXPECT_EQ (eqBandSectionCount (c.shape, c.slope), c.sections) << c.shape << " " << c.slope;

    // Butterworth Qs are 1/(2·cos θ). One section has θ = π/4, giving 0.70711. Eight sections run
    // from θ = π/32, giving 0.50242, to 15π/32, giving 5.10115.
    EXPECT_NEAR (cutSectionQ (0, 0), 0.70711, 1e-5);
    EXPECT_NEAR (cutSectionQ (4, 0), 0.50242, 1e-5);
    EXPECT_NEAR (cutSectionQ (4, 7), 5.10115, 1e-4);
    // A section index past the count is the last section.
    EXPECT_EQ (makeEqBandCoefficientsDouble (eqHighPass, 1000.0, 0.0f, 1.0f, 4, 12, 48000.0),
               makeEqBandCoefficientsDouble (eqHighPass, 1000.0, 0.0f, 1.0f, 4, 7, 48000.0));
}

TEST (EqBandDesign, CutsAreThreeDecibelsDownAtTheirFrequencyWhateverGainAndQ)
{
    for (int shape : { eqHighPass, eqLowPass })
        for (int slope = 0; slope < 5; ++slope)
            for (double rate : { 48000.0, 192000.0 })
            {
                // Sections in series multiply their gains, so their decibels add. With eight
                // sections the first alone is about -6 dB and the last about +14 dB at the corner;
                // only the sum is -3.01.
                double db = 0.0;
                for (int k = 0; k < eqBandSectionCount (shape, slope); ++k)
                {
                    // 10 Hz is the lowest frequency allowed, and at 192 kHz it puts the poles very
                    // near z = 1, where rounding hurts most.
                    const auto c = makeEqBandCoefficientsDouble (shape, 10.0, 12.0f, 9.0f, slope, k, rate);
                    // A gain of 12 dB and a Q of 9 must give the same bits as 0 dB and 0.707.
                    EXPECT_EQ (c, makeEqBandCoefficientsDouble (shape, 10.0, 0.0f, 0.707f, slope, k, rate));
                    db += sectionDb (c, 10.0, rate);
                }
                EXPECT_NEAR (db, -3.0103, 1e-3) << shape << " " << slope << " " << rate;
            }
}

TEST (EqBandDesign, GainShapesNotchAndLimits)
{
    const double rate = 48000.0;
    // A bell at 0 dB is exactly unity once normalised.
    const auto flat = makeEqBandCoefficientsDouble (eqPeak, 1000.0, 0.0f, 2.0f, 0, 0, rate);
    // Index 3 is a0, which this double form need not have divided out, so unity is tested as a
    // ratio.
    EXPECT_EQ (flat[0] / flat[3], 1.0);
    EXPECT_EQ (flat[1], flat[4]);
    EXPECT_EQ (flat[2], flat[5]);

    // A bell reaches its full gain at its centre. The shelves below are measured far from their
    // corners, where the response has levelled off.
    EXPECT_NEAR (sectionDb (makeEqBandCoefficientsDouble (eqPeak, 1000.0, 12.0f, 2.0f, 0, 0, rate), 1000.0, rate), 12.0,
                 1e-9);
    EXPECT_NEAR (sectionDb (makeEqBandCoefficientsDouble (eqLowShelf, 200.0, -6.0f, 0.707f, 0, 0, rate), 1.0, rate),
                 -6.0, 1e-3);
    EXPECT_NEAR (
        sectionDb (makeEqBandCoefficientsDouble (eqHighShelf, 2000.0, 6.0f, 0.707f, 0, 0, rate), 23000.0, rate), 6.0,
        0.05);

    // The notch ignores the gain and removes its frequency.
    const auto notch = makeEqBandCoefficientsDouble (eqNotch, 1000.0, 0.0f, 4.0f, 0, 0, rate);
    EXPECT_EQ (notch, makeEqBandCoefficientsDouble (eqNotch, 1000.0, -18.0f, 4.0f, 0, 0, rate));
    // The zeros lie on the unit circle, so only rounding error is left. An exact zero would give
    // minus infinity, which passes as well.
    EXPECT_LT (sectionDb (notch, 1000.0, rate), -100.0);

    // Codes outside 0..5 design a peak; frequency and Q are clamped.
    const auto peak = makeEqBandCoefficientsDouble (eqPeak, 1000.0, 5.0f, 1.0f, 0, 0, rate);
    EXPECT_EQ (makeEqBandCoefficientsDouble (6, 1000.0, 5.0f, 1.0f, 0, 0, rate), peak);
    EXPECT_EQ (makeEqBandCoefficientsDouble (-1, 1000.0, 5.0f, 1.0f, 0, 0, rate), peak);
    EXPECT_EQ (makeEqBandCoefficientsDouble (eqPeak, 30000.0, 5.0f, 1.0f, 0, 0, rate),
               makeEqBandCoefficientsDouble (eqPeak, 22800.0, 5.0f, 1.0f, 0, 0, rate));
    EXPECT_EQ (makeEqBandCoefficientsDouble (eqLowPass, 5.0, 0.0f, 1.0f, 2, 1, rate),
               makeEqBandCoefficientsDouble (eqLowPass, 10.0, 0.0f, 1.0f, 2, 1, rate));
    // The lower Q limit is 0.05 here, not the 0.1 of makeCutCoefficients.
    EXPECT_EQ (makeEqBandCoefficientsDouble (eqPeak, 1000.0, 5.0f, 0.01f, 0, 0, rate),
               makeEqBandCoefficientsDouble (eqPeak, 1000.0, 5.0f, 0.05f, 0, 0, rate));
    EXPECT_EQ (makeEqBandCoefficientsDouble (eqPeak, 1000.0, 5.0f, 90.0f, 0, 0, rate),
               makeEqBandCoefficientsDouble (eqPeak, 1000.0, 5.0f, 40.0f, 0, 0, rate));

    // −100 dB or less is a linear gain of 0: a deep but finite cut.
    const auto silent = makeEqBandCoefficientsDouble (eqPeak, 1000.0, -120.0f, 1.0f, 0, 0, rate);
    // The cookbook bell divides by a root of the gain, which a gain of 0 would turn into infinity,
    // so every coefficient is checked.
    for (double v : silent)
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_LT (sectionDb (silent, 1000.0, rate), -140.0);
}

TEST (EqBandDesign, FloatFormIsTheDoubleDesignRounded)
{
    for (int shape = 0; shape < 6; ++shape)
        for (double f : { 20.0, 1000.0, 19000.0 })
        {
            // Slope index 3 has six sections, so section 2 is a real one for the cuts.
            const auto precise = makeEqBandCoefficientsDouble (shape, f, 7.5f, 1.3f, 3, 2, 192000.0);
            const auto rounded = makeEqBandCoefficients (shape, f, 7.5f, 1.3f, 3, 2, 192000.0);
            // Exact equality means the float form must equal the double result rounded once, not a
            // design worked in float.
            for (size_t i = 0; i < 6; ++i)
                EXPECT_EQ (rounded[i], (float)precise[i]) << shape << " " << f << " " << i;
        }
}
