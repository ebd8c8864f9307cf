/*
 * Widens a stereo sample through its side signal and leaves the mid alone. process splits the side
 * at 130 Hz, divides the upper part into four bands, follows a fast and a slow level in each, and
 * lifts a band while the fast level stands out. prepare sets the coefficients and clears the state
 * that process carries from sample to sample.
 */
#include "tests/products/fennock/reference/ReferenceWidthStage.h"

#include "shared/dsp/core/OnePole.h"
#include "tests/products/fennock/reference/ReferenceToneModel.h"

#include <algorithm>
#include <cmath>

namespace fennockref
{
void WidthStage::prepare (double sampleRate) noexcept
{
    using talvane::dsp::onePoleTimeCoefficient;

    // Two Butterworth sections in series make a fourth-order Linkwitz-Riley split, whose low and
    // high outputs sum to a flat magnitude.
    for (auto& f : sideLowPass)
    {
        talvane::dsp::designLowPass (f, sampleRate, 130.0f, 0.7071f);
        f.clearState();
    }
    for (auto& f : sideHighPass)
    {
        talvane::dsp::designHighPass (f, sampleRate, 130.0f, 0.7071f);
        f.clearState();
    }

    const double splitHz[] = { 550.0, 2000.0, 8000.0 };
    for (size_t i = 0; i < split.size(); ++i)
    {
        split[i].setCutoff (splitHz[i], sampleRate);
        split[i].reset();
    }

    const double attackSeconds[] = { 0.06, 0.03, 0.012, 0.012 };
    const double releaseSeconds[] = { 0.15, 0.15, 0.3, 0.15 };
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        // This is -120 dB, well under the -60 dB gate in process, so the stage starts without
        // emphasis.
        fastMs[band] = slowMs[band] = 1.0e-12f;
        emphasis[band] = 0.0f;
        attack[band] = onePoleTimeCoefficient (attackSeconds[band], sampleRate);
        release[band] = onePoleTimeCoefficient (releaseSeconds[band], sampleRate);
    }
    fastCoef = onePoleTimeCoefficient (0.03, sampleRate);
    slowCoef = onePoleTimeCoefficient (2.5, sampleRate);
    widthActivityDb = 0.0f;
}

void WidthStage::process (float& left, float& right, float width) noexcept
{
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f;
    const auto sideLow = (float)sideLowPass[1].process (sideLowPass[0].process ((double)side));
    const auto sideHigh = (float)sideHighPass[1].process (sideHighPass[0].process ((double)side));

    std::array<float, numBands> b;
    // Each band is taken out of what the previous ones left, so the four add up to sideHigh again.
    float rest = sideHigh;
    b[0] = split[0].lowPass (rest);
    rest -= b[0];
    b[1] = split[1].lowPass (rest);
    rest -= b[1];
    b[2] = split[2].lowPass (rest);
    b[3] = rest - b[2];

    float high = 0.0f;
    float activity = 0.0f;
    for (size_t i = 0; i < (size_t)numBands; ++i)
    {
        const float e = b[i] * b[i];
        fastMs[i] += (e - fastMs[i]) * fastCoef;
        slowMs[i] += (e - slowMs[i]) * slowCoef;
        const float fastDb = 10.0f * std::log10 (fastMs[i] + 1.0e-20f);

        float target = 0.0f;
        if (fastDb > -60.0f)
        {
            // A steady level has fast equal to slow, so d is -3 and k is 0. At d = 0 the knee
            // gives 9 / 12 = 0.75, and at d = 3 it gives 36 / 12 = 3, meeting the straight line.
            const float d = fastDb - (10.0f * std::log10 (slowMs[i] + 1.0e-20f) + 3.0f);
            float k = 0.0f;
            if (d >= 3.0f)
                k = d;
            else if (d > -3.0f)
                k = (d + 3.0f) * (d + 3.0f) / 12.0f;
            target = 2.0f * softClip (0.5f * k); // at most 2 dB
        }
        emphasis[i] += (target - emphasis[i]) * (target > emphasis[i] ? attack[i] : release[i]);

        // Width scales the decibels: emphasis 2 at width 0.5 is 1 dB, a gain of about 1.122.
        high += std::pow (10.0f, width * emphasis[i] / 20.0f) * b[i];
        activity = std::max (activity, width * emphasis[i]);
    }
    widthActivityDb = activity;

    // At rest the samples stay untouched, without the split's phase shift. Otherwise left plus
    // right is still twice mid, so the mono sum keeps its level.
    if (width > 0.000001f)
    {
        const float wideSide = sideLow + high * (1.0f + 0.3f * width);
        left = mid + wideSide;
        right = mid - wideSide;
    }
}
} // namespace fennockref
