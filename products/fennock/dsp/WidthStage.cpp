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
        fast[band] = slow[band] = 1.0e-12f;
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
    Pair v = { (double)side, (double)side };
    for (auto& f : sideSplit)
    {
        const Pair y = f.b0 * v + f.s1;
        f.s1 = f.b1 * v - f.a1 * y + f.s2;
        f.s2 = f.b2 * v - f.a2 * y;
        v = y;
    }
    const auto sideLow = (float)v[0], sideHigh = (float)v[1];

    talvane::dsp::lanes::Lanes band;
    float rest = sideHigh;
    band[0] = split[0].lowPass (rest);
    rest -= band[0];
    band[1] = split[1].lowPass (rest);
    rest -= band[1];
    band[2] = split[2].lowPass (rest);
    band[3] = rest - band[2];

    // The four bands side by side: followers, emphasis target and gain.
    using namespace talvane::dsp::lanes;
    const Lanes e = band * band;
    fast += (e - fast) * fastCoef;
    slow += (e - slow) * slowCoef;
    const Lanes fastDb = 0.5f * decibelsFast (fast + 1.0e-20f);
    const Lanes d = fastDb - (0.5f * decibelsFast (slow + 1.0e-20f) + 3.0f);
    const Lanes knee = (d + 3.0f) * (d + 3.0f) / 12.0f;
    const Lanes k = select (d >= 3.0f, d, select (d > -3.0f, knee, splat (0.0f)));
    // softClip (0.5 k), k >= 0: at most 2 dB.
    const Lanes h = minOf (0.5f * k, splat (4.97f));
    const Lanes h2 = h * h;
    const Lanes clipped = minOf (h * (h2 + 27.0f) / (9.0f * h2 + 27.0f), splat (1.0f));
    const Lanes target = select (fastDb > -60.0f, 2.0f * clipped, splat (0.0f));
    emphasis += (target - emphasis) * select (target > emphasis, attack, release);
    const Lanes lifted = width * emphasis;
    const Lanes weighted = gainFromDecibelsFast (lifted) * band;
    const float high = ((weighted[0] + weighted[1]) + weighted[2]) + weighted[3];
    const float activity = std::max ({ 0.0f, lifted[0], lifted[1], lifted[2], lifted[3] });
    widthActivityDb = activity;

    if (width > 0.000001f)
    {
        const float wideSide = sideLow + high * (1.0f + 0.3f * width);
        left = mid + wideSide;
        right = mid - wideSide;
    }
}
} // namespace fennock::dsp
