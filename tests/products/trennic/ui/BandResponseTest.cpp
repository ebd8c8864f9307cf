/*
 * Checks the dB curve that BandResponse computes for an EQ band against the shared filter design.
 * graphFrequencies turns a graph width into a list of frequencies, BandResponse is resized to that
 * list, and update then fills db() with one value per point. Two references stand beside it:
 * designDb evaluates the transfer function with complex numbers and is compared within a
 * tolerance, while plainResponse uses real sines and cosines and is compared bit for bit. The
 * tests also cover when update reports a recompute, how the curve behaves above Nyquist, and one
 * ResponseAngles table shared by several bands.
 */
#include "products/trennic/ui/BandResponse.h"
#include "products/trennic/ui/GraphGeometry.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <vector>

using namespace corla::ui;

namespace
{
// |ΠH| of the shared design at one frequency, written independently with complex numbers.
double designDb (int shape, double hz, float gain, float q, int slope, double rate, double at)
{
    // This is z^-1 on the unit circle, e^(-jw) with w = 2*pi*at/rate, so at 12 kHz and a 48 kHz
    // rate it is -j.
    const std::complex<double> z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * at / rate);
    std::complex<double> h = 1.0;
    for (int k = 0; k < talvane::dsp::eqBandSectionCount (shape, slope); ++k)
    {
        const auto c = talvane::dsp::makeEqBandCoefficientsDouble (shape, hz, gain, q, slope, k, rate);
        // c[0..2] is the numerator and c[3..5] the denominator. Dividing the two makes normalising
        // by c[3] unnecessary, and cascaded sections multiply.
        h *= (c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1);
    }
    // Neither floored nor limited to Nyquist, so the caller has to do both.
    return 20.0 * std::log10 (std::abs (h));
}

// The response worked out one band at a time, each point's angles of its own: the values a shared table must give.
std::vector<float> plainResponse (const std::vector<double>& points, int shape, double hz, float gain, float q,
                                  int slope, double rate)
{
    const int sections = talvane::dsp::eqBandSectionCount (shape, slope);
    std::vector<float> db;
    for (const double at : points)
    {
        // Points above Nyquist take the value at Nyquist; at 44.1 kHz, 30000 Hz is evaluated at
        // 22050 Hz.
        const double f = juce::jlimit (0.0, rate * 0.5, at);
        const double w = juce::MathConstants<double>::twoPi * f / rate;
        const double c1 = std::cos (w), c2 = std::cos (2.0 * w), s1 = std::sin (w), s2 = std::sin (2.0 * w);
        double product = 1.0;
        for (int k = 0; k < sections; ++k)
        {
            const auto c = talvane::dsp::makeEqBandCoefficientsDouble (shape, hz, gain, q, slope, k, rate);
            // A section with a zero c[3] cannot be normalised and counts as unity gain.
            if (c[3] == 0.0)
                continue;
            // The result is compared bit for bit, so the order of operations matters: dividing
            // each coefficient directly could round differently from multiplying by the
            // reciprocal.
            const double n = 1.0 / c[3];
            const double b0 = c[0] * n, b1 = c[1] * n, b2 = c[2] * n, a1 = c[4] * n, a2 = c[5] * n;
            // The imaginary parts have their sign flipped against e^(-jw), which leaves the
            // squared magnitude unchanged.
            const double re = b0 + b1 * c1 + b2 * c2, im = b1 * s1 + b2 * s2;
            const double dr = 1.0 + a1 * c1 + a2 * c2, di = a1 * s1 + a2 * s2;
            const double den = dr * dr + di * di;
            if (den > 0.0)
                product *= std::sqrt ((re * re + im * im) / den);
        }
        // A product of zero has no finite logarithm, so it goes straight to the -120 dB floor.
        db.push_back (product > 0.0 ? (float)std::max (20.0 * std::log10 (product), -120.0) : -120.0f);
    }
    return db;
}
} // namespace

TEST (TrennicBandResponse, OnePointPerPixelColumn)
{
    EXPECT_TRUE (graphFrequencies (1.0f).empty());
    const auto points = graphFrequencies (1200.0f);
    // Both edges count, hence one point more than the width.
    ASSERT_EQ (points.size(), 1201u);
    EXPECT_NEAR (points.front(), 10.0, 1e-9);
    EXPECT_NEAR (points.back(), 30000.0, 1e-6);
}

TEST (TrennicBandResponse, EqualsTheProcessorsDesign)
{
    struct Case
    {
        int shape;
        double hz;
        float gain, q;
        int slope;
        double rate;
    };
    const Case cases[] = {
        { 0, 1000.0, 6.0f, 1.0f, 0, 48000.0 },   { 1, 120.0, -4.0f, 0.707f, 0, 96000.0 },
        { 2, 8000.0, 3.0f, 0.707f, 0, 44100.0 }, { 3, 2500.0, 9.0f, 4.0f, 0, 48000.0 },
        { 4, 80.0, 0.0f, 0.707f, 4, 192000.0 },  { 5, 5000.0, 0.0f, 0.707f, 2, 48000.0 },
        { 0, 20.0, 12.0f, 4.0f, 0, 192000.0 },
    };
    const auto points = graphFrequencies (900.0f);
    for (const auto& c : cases)
    {
        BandResponse r;
        r.resize (points.size());
        ASSERT_TRUE (r.update (points, c.shape, c.hz, c.gain, c.q, c.slope, c.rate));
        for (size_t i = 0; i < points.size(); i += 37)
        {
            // designDb does not hold at Nyquist itself, so the frequency is limited here.
            const double f = std::min (points[i], c.rate * 0.5);
            // A response of zero gives minus infinity in designDb, which the floor turns into
            // -120.
            EXPECT_NEAR (r.db()[i], std::max (designDb (c.shape, c.hz, c.gain, c.q, c.slope, c.rate, f), -120.0), 1e-3)
                << "shape " << c.shape << " at " << points[i] << " Hz";
        }
    }
}

TEST (TrennicBandResponse, RecomputesOnlyOnChangeAndRunsFlatAboveNyquist)
{
    const auto points = graphFrequencies (1200.0f);
    BandResponse r;
    EXPECT_FALSE (r.update (points, 0, 1000.0, 6.0f, 1.0f, 0, 48000.0)); // not sized yet
    r.resize (points.size());
    EXPECT_TRUE (r.update (points, 0, 1000.0, 6.0f, 1.0f, 0, 48000.0));
    EXPECT_FALSE (r.update (points, 0, 1000.0, 6.0f, 1.0f, 0, 48000.0));
    // Only the rate differs from the previous call, and that alone must trigger a recompute.
    EXPECT_TRUE (r.update (points, 0, 1000.0, 6.0f, 1.0f, 0, 96000.0));

    // At 32 kHz a 20 kHz bell sits at 15.2 kHz, and every point above 16 kHz carries the 16 kHz value.
    ASSERT_TRUE (r.update (points, 0, 20000.0, 12.0f, 2.0f, 0, 32000.0));
    const auto peak = std::max_element (r.db().begin(), r.db().end()) - r.db().begin();
    EXPECT_NEAR (points[(size_t)peak], 15200.0, 15200.0 * 0.01);
    // Point indices are pixel columns. Rounding up skips the column just below 16 kHz, whose value
    // may still differ.
    const auto x16k = (size_t)std::ceil (graph::xForFrequency (16000.0, 1200.0f));
    for (size_t i = x16k; i < points.size(); ++i)
        EXPECT_FLOAT_EQ (r.db()[i], r.db().back());
}

// Bands drawn from one table of angles, prepared once per size and rate and
// shared, hold the same values to the bit as each band worked out with
// angles of its own: every shape, slopes, rates below and above the points'
// top (Nyquist held), at widths that change the points, the table following
// each change.
TEST (TrennicBandResponse, SharedAnglesGiveTheValuesOfEachBandsOwn)
{
    struct Band
    {
        int shape;
        double hz;
        float gain, q;
        int slope;
    };
    const Band bands[] = {
        { 0, 1000.0, 6.0f, 1.0f, 0 }, { 1, 120.0, -4.0f, 0.707f, 0 }, { 2, 8000.0, 3.0f, 0.707f, 0 },
        { 3, 2500.0, 9.0f, 4.0f, 0 }, { 4, 80.0, 0.0f, 0.707f, 4 },   { 5, 5000.0, 0.0f, 0.707f, 2 },
        { 0, 20.0, 12.0f, 4.0f, 0 },
    };
    // Kept across all widths and rates, so a stale table would show: the second entry changes only
    // the rate, the third only the width.
    ResponseAngles angles;
    for (const auto [width, rate] : { std::pair{ 900.0f, 48000.0 },
                                      { 900.0f, 44100.0 },
                                      { 2400.0f, 44100.0 },
                                      { 1201.0f, 192000.0 },
                                      { 333.0f, 32000.0 } })
    {
        const auto points = graphFrequencies (width);
        angles.prepare (points, rate);
        for (const auto& b : bands)
        {
            // A new response per band means no earlier result can make update return false.
            BandResponse r;
            r.resize (points.size());
            ASSERT_TRUE (r.update (angles, b.shape, b.hz, b.gain, b.q, b.slope));
            const auto expected = plainResponse (points, b.shape, b.hz, b.gain, b.q, b.slope, rate);
            // Sizes must match first, or memcmp could read past the shorter buffer.
            ASSERT_EQ (r.db().size(), expected.size());
            EXPECT_EQ (std::memcmp (r.db().data(), expected.data(), expected.size() * sizeof (float)), 0)
                << "shape " << b.shape << ", " << width << " wide at " << rate;
        }
    }
}
