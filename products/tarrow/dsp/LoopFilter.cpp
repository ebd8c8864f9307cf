#include "products/tarrow/dsp/LoopFilter.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
}

void LoopFilter::prepare (double rate)
{
    sampleRate = rate;
    smoothing = talvane::dsp::onePoleTimeCoefficient (0.015, rate);
    typeFadeStep = 1.0 / (0.015 * rate);
    reset();
}

void LoopFilter::reset() noexcept
{
    svf.clear();
    initialised = false;
}

LoopFilter::Weights LoopFilter::typeWeights (int t) noexcept
{
    if (t <= 0)
        return { 1.0, 0.0, 0.0, 0.0 };
    if (t == 1)
        return { 0.0, 1.0, 0.0, 0.0 };
    if (t == 2)
        return { 0.0, 0.0, 1.0, 0.0 };
    return { 0.0, 0.0, 0.0, 1.0 };
}

void LoopFilter::setParameters (int newType, float frequency, float resonance) noexcept
{
    const double fc = frequency < 20.0f ? 20.0 : std::min ({ (double)frequency, 20000.0, 0.45 * sampleRate });
    gTarget = std::tan (kPi * fc / sampleRate);
    const double r = std::clamp ((double)resonance, 0.0, 1.0);
    kTarget = 1.0 / (7.5 * r + 0.5);

    if (!initialised)
    {
        type = newType;
        oldWeights = newWeights = typeWeights (newType);
        typeFade = 1.0;
        gCurrent = gTarget;
        kCurrent = kTarget;
        initialised = true;
    }
    else if (newType != type)
    {
        // From wherever a running crossfade stands, so a quick change back reverses it.
        for (size_t i = 0; i < oldWeights.size(); ++i)
            oldWeights[i] += (newWeights[i] - oldWeights[i]) * typeFade;
        newWeights = typeWeights (newType);
        type = newType;
        typeFade = 0.0;
    }
}

double LoopFilter::process (double y) noexcept
{
    gCurrent += (gTarget - gCurrent) * smoothing;
    kCurrent += (kTarget - kCurrent) * smoothing;

    gains.update (gCurrent, kCurrent);
    const auto [low, band] = svf.process (y, gains);
    const double high = y - kCurrent * band - low;

    if (typeFade < 1.0)
    {
        typeFade = std::min (typeFade + typeFadeStep, 1.0);
        double out = 0.0;
        const double taps[] = { y, low, high, band };
        for (size_t i = 0; i < 4; ++i)
            out += (oldWeights[i] + (newWeights[i] - oldWeights[i]) * typeFade) * taps[i];
        return out;
    }

    switch (type)
    {
    case 0:
        return y;
    case 1:
        return low;
    case 2:
        return high;
    default:
        return type < 0 ? y : band;
    }
}

void LoopFilter::processBlock (float* y, int n) noexcept
{
    if (typeFade < 1.0 || type < 0 || type > 3)
    {
        for (int i = 0; i < n; ++i)
            y[i] = (float)process (y[i]);
        return;
    }

    // process with the state in locals and one type for the whole block.
    double g = gCurrent, k = kCurrent, ic1 = svf.ic1, ic2 = svf.ic2;
    auto a = gains;
    const double gEnd = gTarget, kEnd = kTarget, glide = smoothing;
    const int t = type;
    for (int i = 0; i < n; ++i)
    {
        g += (gEnd - g) * glide;
        k += (kEnd - k) * glide;
        a.update (g, k);
        const double x = y[i];
        const double e = x - ic2;
        const double band = a.a1 * ic1 + a.a2 * e;
        const double low = ic2 + a.a2 * ic1 + a.a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        const double high = x - k * band - low;
        y[i] = (float)(t == 0 ? x : (t == 1 ? low : (t == 2 ? high : band)));
    }
    gCurrent = g;
    kCurrent = k;
    gains = a;
    svf.ic1 = ic1;
    svf.ic2 = ic2;
}
} // namespace skerrow
