/*
 * Widens a stereo signal by working on its side, half the difference of left and right. The side
 * is split at 130 Hz and the part above into four bands; a band whose short-term level jumps above
 * its long-term one gets a small lift before mid and side become left and right again. prepare
 * must run first, since the coefficients start at zero, and filter and follower state carries over
 * between process calls.
 */
#include "products/fennock/dsp/WidthStage.h"

#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/OnePole.h"

#include <algorithm>
#include <cmath>

namespace fennock::dsp
{
void WidthStage::prepare (double sampleRate) noexcept
{
    using talvane::dsp::onePoleTimeCoefficient;

    talvane::dsp::BiquadDouble lowPass, highPass;
    talvane::dsp::designLowPass (lowPass, sampleRate, 130.0f, 0.7071f);
    talvane::dsp::designHighPass (highPass, sampleRate, 130.0f, 0.7071f);
    // Two equal sections with Q 0.7071 in a row form a fourth-order crossover whose halves are in
    // phase, so they add up without a notch at 130 Hz.
    for (auto& section : sideSplit)
    {
        section.b0 = Pair{ lowPass.b0, highPass.b0 };
        section.b1 = Pair{ lowPass.b1, highPass.b1 };
        section.b2 = Pair{ lowPass.b2, highPass.b2 };
        section.a1 = Pair{ lowPass.a1, highPass.a1 };
        section.a2 = Pair{ lowPass.a2, highPass.a2 };
        section.s1 = section.s2 = Pair{};
    }

    const double splitHz[] = { 550.0, 2000.0, 8000.0 };
    for (size_t i = 0; i < split.size(); ++i)
    {
        split[i].setCutoff (splitHz[i], sampleRate);
        split[i].reset();
    }

    const double attackSeconds[] = { 0.06, 0.03, 0.012, 0.012 };
    const double releaseSeconds[] = { 0.15, 0.15, 0.3, 0.15 };
    for (int band = 0; band < numBands; ++band)
    {
        // Both followers start equal and tiny, well under the -60 dB gate in process.
        fast[band] = slow[band] = 1.0e-12f;
        emphasis[band] = 0.0f;
        attack[band] = onePoleTimeCoefficient (attackSeconds[band], sampleRate);
        release[band] = onePoleTimeCoefficient (releaseSeconds[band], sampleRate);
    }
    fastCoef = onePoleTimeCoefficient (0.03, sampleRate);
    slowCoef = onePoleTimeCoefficient (2.5, sampleRate);
    widthActivityDb = 0.0f;
}

void WidthStage::process (float* left, float* right, const float* widths, int n) noexcept
{
    using namespace talvane::dsp::lanes;
    // In pieces of `piece` samples, each in three passes: the filters and followers (whose every sample waits
    // on the one before, but briefly), the emphasis targets (long, but free of the samples before, so many run
    // at once), then the emphasis follower and the output.
    constexpr int piece = 64;
    Lanes bands[piece], fasts[piece], slows[piece], targets[piece];
    float sideLows[piece];
    for (int start = 0; start < n; start += piece)
    {
        const int count = std::min (piece, n - start);
        float* l = left + start;
        float* r = right + start;
        const float* w = widths + start;

        for (int i = 0; i < count; ++i)
        {
            const float side = (l[i] - r[i]) * 0.5f;
            Pair v = { (double)side, (double)side };
            for (auto& f : sideSplit)
            {
                const Pair y = f.b0 * v + f.s1;
                f.s1 = f.b1 * v - f.a1 * y + f.s2;
                f.s2 = f.b2 * v - f.a2 * y;
                v = y;
            }
            sideLows[i] = (float)v[0];

            Lanes band;
            float rest = (float)v[1];
            // Each one-pole takes its band out of what is left and the last band is the remainder,
            // so the four add back up to the high-passed side.
            band[0] = split[0].lowPass (rest);
            rest -= band[0];
            band[1] = split[1].lowPass (rest);
            rest -= band[1];
            band[2] = split[2].lowPass (rest);
            band[3] = rest - band[2];
            bands[i] = band;

            const Lanes e = band * band;
            fast += (e - fast) * fastCoef;
            slow += (e - slow) * slowCoef;
            fasts[i] = fast;
            slows[i] = slow;
        }

        for (int i = 0; i < count; ++i)
        {
            // The followers hold mean squares, hence half the decibels; 1e-20 keeps the logarithm
            // away from zero.
            const Lanes fastDb = 0.5f * decibelsFast (fasts[i] + 1.0e-20f);
            const Lanes d = fastDb - (0.5f * decibelsFast (slows[i] + 1.0e-20f) + 3.0f);
            // Quadratic knee from -3 to 3: d = 0 gives 0.75, and d = 3 gives 3 with slope 1,
            // meeting the straight line without a corner.
            const Lanes knee = (d + 3.0f) * (d + 3.0f) / 12.0f;
            const Lanes k = select (d >= 3.0f, d, select (d > -3.0f, knee, splat (0.0f)));
            // softClip (0.5 k), k >= 0: at most 2 dB.
            const Lanes h = minOf (0.5f * k, splat (4.97f));
            const Lanes h2 = h * h;
            // k = 2 gives h = 1, clipped = 28 / 36 = 0.78 and a target of about 1.56 dB.
            const Lanes clipped = minOf (h * (h2 + 27.0f) / (9.0f * h2 + 27.0f), splat (1.0f));
            // A band at or below -60 dB gets no lift, so faint noise is not raised.
            targets[i] = select (fastDb > -60.0f, 2.0f * clipped, splat (0.0f));
        }

        for (int i = 0; i < count; ++i)
        {
            const Lanes target = targets[i];
            emphasis += (target - emphasis) * select (target > emphasis, attack, release);
            const float width = w[i];
            // Width scales the lift in decibels: 2 dB at width 0.5 becomes 1 dB.
            const Lanes lifted = width * emphasis;
            const Lanes weighted = gainFromDecibelsFast (lifted) * bands[i];
            const float high = ((weighted[0] + weighted[1]) + weighted[2]) + weighted[3];
            if (i == count - 1)
                widthActivityDb = std::max ({ 0.0f, lifted[0], lifted[1], lifted[2], lifted[3] });

            // At width 0 the input stays bit for bit as it was, without the crossover's phase
            // shift.
            if (width > 0.000001f)
            {
                const float mid = (l[i] + r[i]) * 0.5f;
                const float wideSide = sideLows[i] + high * (1.0f + 0.3f * width);
                l[i] = mid + wideSide;
                r[i] = mid - wideSide;
            }
        }
    }
}
} // namespace fennock::dsp
