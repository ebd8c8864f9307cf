/*
 * Designs second-order filter sections and checks their coefficients and gains, in single and in
 * double precision. Gains are mostly worked out from the coefficients alone, with no signal run:
 * DC and Nyquist have short closed forms, and other frequencies need the full complex response.
 * Signals pass through a section only where its running state or its settled output is the point.
 */
#include "shared/dsp/core/Biquad.h"
#include "tests/support/BiquadResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace talvane::dsp;
using talvane::test::gainDbAt;

namespace
{
float dcGainDb (const Biquad& f)
{
    // At DC z is 1, so the response is the plain sum of the b coefficients over that of the a
    // coefficients, with a0 taken as 1. There is no abs here, so a negative ratio would give NaN
    // and fail the comparison.
    return 20.0f * std::log10 ((f.b0 + f.b1 + f.b2) / (1.0f + f.a1 + f.a2));
}

float nyquistGainDb (const Biquad& f)
{
    // At Nyquist z is -1, which flips the sign of b1 and a1.
    return 20.0f * std::log10 (std::abs ((f.b0 - f.b1 + f.b2) / (1.0f - f.a1 + f.a2)));
}
} // namespace

TEST (Biquad, ZeroDbShelfIsExactIdentityAndKeepsRunningState)
{
    for (float gain : { 0.0f, 0.00009f, -0.00009f })
    {
        Biquad f;
        designShelf (f, 48000.0, 6000.0f, 5.0f, false);
        // One sample through a 5 dB shelf puts the section in use, so the redesign below meets the
        // state of a running filter and must leave s1 and s2 as they are.
        f.process (1.0f);
        const float s1 = f.s1, s2 = f.s2;

        designShelf (f, 48000.0, 6000.0f, gain, false);
        // Exact equality is meant: gains within 0.00009 dB of zero have to give a true
        // pass-through, not a shelf that is merely close to flat.
        EXPECT_EQ (f.b0, 1.0f);
        EXPECT_EQ (f.b1, 0.0f);
        EXPECT_EQ (f.b2, 0.0f);
        EXPECT_EQ (f.a1, 0.0f);
        EXPECT_EQ (f.a2, 0.0f);
        EXPECT_EQ (f.s1, s1);
        EXPECT_EQ (f.s2, s2);
    }
}

TEST (Biquad, ShelfGainsAtDcAndNyquist)
{
    struct Case
    {
        bool low;
        float gainDb, expectedDc, expectedNyquist;
    };

    // A low shelf moves DC and leaves Nyquist at 0 dB, a high shelf the reverse; the cut of -4.5
    // dB covers negative gains.
    for (const auto& c :
         { Case{ true, 6.0f, 6.0f, 0.0f }, Case{ false, 6.0f, 0.0f, 6.0f }, Case{ true, -4.5f, -4.5f, 0.0f } })
    {
        Biquad f;
        designShelf (f, 48000.0, c.low ? 150.0f : 6000.0f, c.gainDb, c.low);
        EXPECT_NEAR (dcGainDb (f), c.expectedDc, 0.01f);
        EXPECT_NEAR (nyquistGainDb (f), c.expectedNyquist, 0.05f);
    }
}

TEST (Biquad, PassDesignsClampBelowNyquist)
{
    Biquad atClamp, above;
    // The limit is 0.49 * 48000 = 23520 Hz, so a request for 30000 Hz, above Nyquist at 24000,
    // must give the same coefficients.
    designLowPass (atClamp, 48000.0, 0.49f * 48000.0f, 0.70710677f);
    designLowPass (above, 48000.0, 30000.0f, 0.70710677f);
    EXPECT_FLOAT_EQ (atClamp.b0, above.b0);
    EXPECT_FLOAT_EQ (atClamp.a1, above.a1);
    EXPECT_NEAR (dcGainDb (above), 0.0f, 1e-3f);

    Biquad hp;
    designHighPass (hp, 48000.0, 1000.0f, 0.70710677f);
    // A high-pass has a zero at DC, so its b coefficients cancel. The sum is tested rather than a
    // gain in dB, which would head for minus infinity.
    EXPECT_NEAR (hp.b0 + hp.b1 + hp.b2, 0.0f, 1e-6f);

    Biquad shelf, shelfClamped;
    // Shelves stop lower than the pass designs, at 0.45 * 48000 = 21600 Hz.
    designShelf (shelf, 48000.0, 0.45f * 48000.0f, 6.0f, false);
    designShelf (shelfClamped, 48000.0, 40000.0f, 6.0f, false);
    EXPECT_FLOAT_EQ (shelf.b0, shelfClamped.b0);
}

TEST (Biquad, BandPassAndPeakGains)
{
    struct Case
    {
        bool peak;
        float freq, q, gainDb;
        float centre, dc, nyquist;
    };
    const float silent = -200.0f; // a band-pass has true zeros at DC and Nyquist
    for (const auto& c :
         { Case{ false, 55.0f, 4.0f, 0.0f, 0.0f, silent, silent },
           Case{ false, 1000.0f, 0.7f, 0.0f, 0.0f, silent, silent }, Case{ true, 40.0f, 2.0f, 6.0f, 6.0f, 0.0f, 0.0f },
           Case{ true, 200.0f, 2.0f, -3.0f, -3.0f, 0.0f, 0.0f } })
    {
        Biquad f;
        if (c.peak)
            designPeak (f, 48000.0, c.freq, c.q, c.gainDb);
        else
            designBandPass (f, 48000.0, c.freq, c.q);
        SCOPED_TRACE (c.freq);
        EXPECT_NEAR (gainDbAt (f, c.freq, 48000.0), c.centre, 0.01f);
        if (c.peak)
        {
            // With b1 equal to a1, unity gain at both DC and Nyquist comes down to b0 + b2
            // matching 1 + a2.
            EXPECT_EQ (f.b1, f.a1);
            // Float coefficients of a low peak leave a trace of gain at DC.
            EXPECT_NEAR (gainDbAt (f, 0.0, 48000.0), c.dc, 0.05f);
            EXPECT_NEAR (gainDbAt (f, 24000.0, 48000.0), c.nyquist, 0.01f);
        }
        else
        {
            // With b1 zero and b2 = -b0 the numerator is b0 * (1 - z^-2), which vanishes at both z
            // = 1 and z = -1, so the two zeros are proved without taking a logarithm of zero.
            EXPECT_EQ (f.b1, 0.0f);
            EXPECT_EQ (f.b2, -f.b0);
            // Q sets the bandwidth: an octave away the gain has fallen well below the centre.
            EXPECT_LT (gainDbAt (f, c.freq * 2.0, 48000.0), c.q > 2.0f ? -15.0f : -3.0f);
        }
    }
}

TEST (Biquad, PeakingDesignBoostsItsCentreOnly)
{
    BiquadDouble f;
    designPeak (f, 48000.0, 95.0, 0.8, 2.5);

    // Gain at a frequency from the coefficients: |B(e^jw)| / |A(e^jw)|.
    const auto gainDb = [&f] (double hz)
    {
        // The negative angle makes this z the one-sample delay, z^-1 in the usual notation, so b1
        // and a1 multiply its first power and b2 and a2 its square.
        const std::complex<double> z = std::polar (1.0, -2.0 * M_PI * hz / 48000.0);
        const auto b = f.b0 + f.b1 * z + f.b2 * z * z;
        const auto a = 1.0 + f.a1 * z + f.a2 * z * z;
        return 20.0 * std::log10 (std::abs (b / a));
    };
    EXPECT_NEAR (gainDb (95.0), 2.5, 1.0e-6);
    EXPECT_NEAR (gainDb (0.0), 0.0, 1.0e-9);
    EXPECT_NEAR (gainDb (24000.0), 0.0, 1.0e-9);
    EXPECT_LT (gainDb (950.0), 0.1);

    // The section itself: a DC input comes out unchanged once settled.
    double y = 0.0;
    // One second at 48 kHz lets the transient die out; only the last output is kept.
    for (int i = 0; i < 48000; ++i)
        y = f.process (0.5);
    EXPECT_NEAR (y, 0.5, 1.0e-9);
}

TEST (Biquad, DoubleSectionsTakeTheSameDesignsUnrounded)
{
    struct Case
    {
        // The pointer types pick one template instance each; both take their parameters in double
        // and differ only in the section they fill.
        void (*precise) (BiquadDouble&, double, double, double);
        void (*rounded) (Biquad&, double, double, double);
    };
    for (const auto& c : { Case{ &designHighPass<double>, &designHighPass<float> },
                           Case{ &designLowPass<double>, &designLowPass<float> },
                           Case{ &designBandPass<double>, &designBandPass<float> } })
    {
        BiquadDouble precise;
        Biquad rounded;
        c.precise (precise, 192000.0, 20.0, 0.707);
        c.rounded (rounded, 192000.0, 20.0, 0.707);
        // Equality with the cast holds only if the float section gets the double result rounded at
        // the end.
        EXPECT_EQ (rounded.b0, (float)precise.b0);
        EXPECT_EQ (rounded.a1, (float)precise.a1);
        EXPECT_EQ (rounded.a2, (float)precise.a2);
    }

    // In double a 20 Hz low pass at 192 kHz keeps unity gain at DC.
    BiquadDouble lowPass;
    designLowPass (lowPass, 192000.0, 20.0, 0.707);
    // Here 1 + a1 + a2 is only about 4.3e-7, the square of 2 * pi * 20 / 192000, while floats just
    // below 2 are about 1.2e-7 apart. Rounded coefficients could therefore shift the DC gain
    // noticeably.
    EXPECT_NEAR ((lowPass.b0 + lowPass.b1 + lowPass.b2) / (1.0 + lowPass.a1 + lowPass.a2), 1.0, 1e-9);
}
