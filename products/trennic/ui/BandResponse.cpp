#include "products/trennic/ui/BandResponse.h"

#include "products/trennic/ui/GraphGeometry.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <cmath>

namespace corla::ui
{
void BandResponse::resize (std::size_t points)
{
    values.resize (points);
    valid = false;
}

bool BandResponse::update (const std::vector<double>& frequencies, int newShape, double newFrequency, float newGain,
                           float newQ, int newSlope, double newRate)
{
    if (frequencies.size() != values.size())
        return false;
    if (valid && newShape == shape && newFrequency == frequencyHz && newGain == gainDb && newQ == q &&
        newSlope == slopeIndex && newRate == sampleRate)
        return false;

    const int sections = talvane::dsp::eqBandSectionCount (newShape, newSlope);
    std::array<std::array<double, 6>, 8> coefficients{};
    for (int k = 0; k < sections; ++k)
    {
        // The double design the engine's sections run, so a low band at an oversampled rate is drawn as heard.
        coefficients[(size_t)k] =
            talvane::dsp::makeEqBandCoefficientsDouble (newShape, newFrequency, newGain, newQ, newSlope, k, newRate);
    }

    for (size_t p = 0; p < frequencies.size(); ++p)
    {
        const double f = juce::jlimit (0.0, newRate * 0.5, frequencies[p]);
        const double w = juce::MathConstants<double>::twoPi * f / newRate;
        const double c1 = std::cos (w), c2 = std::cos (2.0 * w), s1 = std::sin (w), s2 = std::sin (2.0 * w);
        double product = 1.0;
        for (int k = 0; k < sections; ++k)
        {
            const auto& c = coefficients[(size_t)k];
            if (c[3] == 0.0)
                continue;
            const double n = 1.0 / c[3];
            const double b0 = c[0] * n, b1 = c[1] * n, b2 = c[2] * n, a1 = c[4] * n, a2 = c[5] * n;
            const double re = b0 + b1 * c1 + b2 * c2, im = b1 * s1 + b2 * s2;
            const double dr = 1.0 + a1 * c1 + a2 * c2, di = a1 * s1 + a2 * s2;
            const double den = dr * dr + di * di;
            if (den > 0.0)
                product *= std::sqrt ((re * re + im * im) / den);
        }
        values[p] = product > 0.0 ? (float)std::max (20.0 * std::log10 (product), -120.0) : -120.0f;
    }

    shape = newShape;
    frequencyHz = newFrequency;
    gainDb = newGain;
    q = newQ;
    slopeIndex = newSlope;
    sampleRate = newRate;
    valid = true;
    return true;
}

std::vector<double> graphFrequencies (float width)
{
    std::vector<double> points;
    if (width > 1.0f)
    {
        const auto n = (size_t)std::ceil (width) + 1;
        points.reserve (n);
        for (size_t i = 0; i < n; ++i)
            points.push_back (graph::frequencyAtX ((float)i, width));
    }
    return points;
}
} // namespace corla::ui
