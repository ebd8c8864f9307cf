/*
 * Works out the decibel curve of one band at the graph's frequency points. ResponseAngles first
 * turns the points into sines and cosines for one sample rate, a table that several bands can
 * share. BandResponse::update then compares the band's settings with those of the stored curve and
 * calls compute only when something differs. compute multiplies the magnitudes of the band's
 * sections, converts the product to decibels and remembers the settings for the next comparison.
 */
#include "products/trennic/ui/BandResponse.h"

#include "products/trennic/ui/GraphGeometry.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <cmath>

namespace corla::ui
{
// Clearing valid forces the next matching update to compute, even with unchanged settings.
void BandResponse::resize (std::size_t points)
{
    values.resize (points);
    valid = false;
}

void ResponseAngles::prepare (const std::vector<double>& frequencies, double rate)
{
    if (rate == sampleRate && frequencies == preparedFor)
        return;
    preparedFor = frequencies;
    sampleRate = rate;
    table.resize (frequencies.size());
    for (size_t p = 0; p < frequencies.size(); ++p)
    {
        // A point above half the rate takes the value at half the rate: at 44100, 30000 Hz is
        // worked out as 22050 Hz, where w is π.
        const double f = juce::jlimit (0.0, rate * 0.5, frequencies[p]);
        const double w = juce::MathConstants<double>::twoPi * f / rate;
        table[p] = { std::cos (w), std::cos (2.0 * w), std::sin (w), std::sin (2.0 * w) };
    }
}

// The frequency points are not part of this comparison, so new points of the same count take
// effect only after resize.
bool BandResponse::unchanged (int newShape, double newFrequency, float newGain, float newQ, int newSlope,
                              double newRate) const noexcept
{
    return valid && newShape == shape && newFrequency == frequencyHz && newGain == gainDb && newQ == q &&
           newSlope == slopeIndex && newRate == sampleRate;
}

bool BandResponse::update (const std::vector<double>& frequencies, int newShape, double newFrequency, float newGain,
                           float newQ, int newSlope, double newRate)
{
    if (frequencies.size() != values.size() || unchanged (newShape, newFrequency, newGain, newQ, newSlope, newRate))
        return false;
    // The table is built after the early return, so an unchanged band costs no sines or cosines.
    ResponseAngles angles;
    angles.prepare (frequencies, newRate);
    compute (angles, newShape, newFrequency, newGain, newQ, newSlope);
    return true;
}

bool BandResponse::update (const ResponseAngles& angles, int newShape, double newFrequency, float newGain, float newQ,
                           int newSlope)
{
    if (angles.points().size() != values.size() ||
        unchanged (newShape, newFrequency, newGain, newQ, newSlope, angles.rate()))
        return false;
    compute (angles, newShape, newFrequency, newGain, newQ, newSlope);
    return true;
}

// Expects as many points as values; both update overloads check this first. The coefficient array
// has room for 8 sections.
void BandResponse::compute (const ResponseAngles& angles, int newShape, double newFrequency, float newGain, float newQ,
                            int newSlope)
{
    const double newRate = angles.rate();
    const int sections = talvane::dsp::eqBandSectionCount (newShape, newSlope);
    std::array<std::array<double, 6>, 8> coefficients{};
    for (int k = 0; k < sections; ++k)
    {
        // The double design the engine's sections run, so a low band at an oversampled rate is drawn as heard.
        coefficients[(size_t)k] =
            talvane::dsp::makeEqBandCoefficientsDouble (newShape, newFrequency, newGain, newQ, newSlope, k, newRate);
    }

    const auto& points = angles.points();
    for (size_t p = 0; p < points.size(); ++p)
    {
        const auto [c1, c2, s1, s2] = points[p];
        double product = 1.0;
        for (int k = 0; k < sections; ++k)
        {
            const auto& c = coefficients[(size_t)k];
            // Index 3 is the divisor that scales the other five coefficients; a section where it
            // is zero is left out of the product.
            if (c[3] == 0.0)
                continue;
            const double n = 1.0 / c[3];
            const double b0 = c[0] * n, b1 = c[1] * n, b2 = c[2] * n, a1 = c[4] * n, a2 = c[5] * n;
            // Numerator and denominator are evaluated on the unit circle. Both imaginary parts
            // have their sign flipped, which drops out when they are squared.
            const double re = b0 + b1 * c1 + b2 * c2, im = b1 * s1 + b2 * s2;
            const double dr = 1.0 + a1 * c1 + a2 * c2, di = a1 * s1 + a2 * s2;
            const double den = dr * dr + di * di;
            if (den > 0.0)
                product *= std::sqrt ((re * re + im * im) / den);
        }
        // Multiplying the sections first needs one logarithm per point. A product of 1 gives 0 dB
        // and 0.1 gives -20 dB; zero has no logarithm, so it takes the -120 dB floor directly.
        values[p] = product > 0.0 ? (float)std::max (20.0 * std::log10 (product), -120.0) : -120.0f;
    }

    shape = newShape;
    frequencyHz = newFrequency;
    gainDb = newGain;
    q = newQ;
    slopeIndex = newSlope;
    sampleRate = newRate;
    valid = true;
}

std::vector<double> graphFrequencies (float width)
{
    std::vector<double> points;
    if (width > 1.0f)
    {
        // The extra point takes the curve to the right edge: a width of 800 gives 801 points, at x
        // = 0 to 800.
        const auto n = (size_t)std::ceil (width) + 1;
        points.reserve (n);
        for (size_t i = 0; i < n; ++i)
            points.push_back (graph::frequencyAtX ((float)i, width));
    }
    return points;
}
} // namespace corla::ui
