#include "products/trennic/dsp/BandDetector.h"

#include "products/trennic/dsp/BandSettings.h"

#include <algorithm>
#include <cmath>

namespace corla::dsp
{
namespace
{
// The shelf detectors' fixed width.
constexpr double kShelfDetectorQ = 0.707;

double followerCoefficient (float ms, double rate) noexcept
{
    return 1.0 - std::exp (-1.0 / (std::max ((double)ms, 0.01) * 0.001 * rate));
}
} // namespace

void BandDetector::prepare (double engineRate) noexcept
{
    rate = engineRate;
    section = {};
    envelope = 0.0;
    designed = false;
    // Always the defaults at a new rate, whatever pair was stored before.
    attackMs = 10.0f;
    releaseMs = 120.0f;
    attackCoefficient = followerCoefficient (attackMs, rate);
    releaseCoefficient = followerCoefficient (releaseMs, rate);
}

void BandDetector::reset() noexcept
{
    section.clearState();
    envelope = 0.0;
}

void BandDetector::setTimes (float attack, float release) noexcept
{
    if (attack == attackMs && release == releaseMs)
        return;
    attackMs = attack;
    releaseMs = release;
    attackCoefficient = followerCoefficient (attack, rate);
    releaseCoefficient = followerCoefficient (release, rate);
}

void BandDetector::setRegion (int shape, float frequency, float q) noexcept
{
    if (designed && shape == designedShape && (double)frequency == designedFrequency && q == designedQ)
        return;

    designed = true;
    designedShape = shape;
    designedFrequency = frequency;
    designedQ = q;

    const double f = std::max (std::min ((double)frequency, 0.475 * rate), 10.0);
    if (shape == lowShelf)
        talvane::dsp::designLowPass (section, rate, f, kShelfDetectorQ);
    else if (shape == highShelf)
        talvane::dsp::designHighPass (section, rate, f, kShelfDetectorQ);
    else
        talvane::dsp::designBandPass (section, rate, f, std::clamp ((double)q, 0.5, 8.0));
}

void BandDetector::run (const float* input, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const double y = std::abs (section.process ((double)input[i]));
        envelope += (y - envelope) * (y > envelope ? attackCoefficient : releaseCoefficient);
    }
}

float BandDetector::levelDb() noexcept
{
    section.s1 = flushed (section.s1);
    section.s2 = flushed (section.s2);
    if (envelope * envelope <= kFlushSquare)
    {
        envelope = 0.0;
        return -120.0f;
    }
    return (float)std::max (20.0 * std::log10 (envelope), -120.0);
}

float dynamicTargetDb (float levelDb, float thresholdDb, float rangeDb) noexcept
{
    const float over = levelDb - thresholdDb;
    if (over <= 0.0f)
        return 0.0f;
    const float amount = std::min (std::abs (rangeDb), over * 0.5f);
    return rangeDb < 0.0f ? -amount : amount;
}
} // namespace corla::dsp
