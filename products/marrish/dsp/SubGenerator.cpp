/*
 * Produces one phase-locked tone at half a fundamental's frequency. tick() takes a band-pass
 * sample through an envelope, a level gate and a crossing detector, whose phase error is worked
 * off gradually inside the oscillator. setTarget() tunes the band-pass and records the request,
 * but tick() reads frequency and levelTarget, so the tone starts only once those are set too.
 * prepare() has to come before setTarget(), since the filter design uses the sample rate.
 */
#include "products/marrish/dsp/SubGenerator.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace marrish::dsp
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr float kBandQ = 4.0f;
} // namespace

void SubGenerator::prepare (double fs) noexcept
{
    sampleRate = fs;
    envAttack = talvane::dsp::onePoleTimeCoefficient (0.005, fs);
    envRelease = talvane::dsp::onePoleTimeCoefficient (0.080, fs);
    levelCoeff = talvane::dsp::onePoleTimeCoefficient (0.030, fs);
}

void SubGenerator::reset() noexcept
{
    phase = phaseError = phaseStep = 0.0;
    bandEnvelope = amplitude = gate = frequency = 0.0f;
    levelSmoothed = levelTarget = 0.0f;
    polarity = armed = false;
    // Zero makes the next setTarget() design the filter whatever frequency it asks for.
    designedFrequency = 0.0f;
    band.clearState();
    targetFrequency = 0.0f;
}

void SubGenerator::setTarget (float newFrequency, float level) noexcept
{
    targetFrequency = newFrequency;
    targetLevel = level;

    // Compared with the designed frequency, not the last request, so slow drift adds up: from 100
    // Hz, 100.4 keeps the filter and 100.6 redesigns it.
    if (designedFrequency > 0.0f && std::abs (newFrequency - designedFrequency) < 0.005f * designedFrequency)
        return;

    designedFrequency = newFrequency;
    talvane::dsp::designBandPass (band, sampleRate, newFrequency, kBandQ);
}

float SubGenerator::tick (float bp) noexcept
{
    const float magnitude = std::abs (bp);
    bandEnvelope += (magnitude - bandEnvelope) * (magnitude > bandEnvelope ? envAttack : envRelease);

    levelSmoothed += (levelTarget - levelSmoothed) * levelCoeff;
    gate = levelSmoothed >= 0.5f ? 1.0f : 0.0f;

    const float f = frequency;
    if (f <= 0.0f)
        return 0.0f;

    // The signal must swing below minus a quarter of its envelope before a rise counts, so ripple
    // around zero does not flip polarity.
    const float threshold = 0.25f * bandEnvelope;
    if (bp < -threshold)
        armed = true;
    else if (armed && bp > threshold)
    {
        // An upward crossing of the fundamental: the sub should be at 0 and π
        // on alternate crossings.
        armed = false;
        const bool previous = polarity;
        polarity = !polarity;
        const double target = previous ? kPi : 0.0;
        double error = target - std::fmod (phase, kTwoPi);
        // Takes the shorter way round: phase 6.2 with target 0 gives -6.2, which becomes about
        // +0.08.
        if (error > kPi)
            error -= kTwoPi;
        else if (error < -kPi)
            error += kTwoPi;

        // Spread over one period, at most 10 degrees per period at full
        // amplitude and 80 while silent.
        const double period = sampleRate / f;
        const double limit = ((1.0 - amplitude) * 70.0 + 10.0) * kPi / 180.0 / period;
        phaseError = error;
        phaseStep = std::clamp (error / period, -limit, limit);
    }

    double correction = 0.0;
    if (phaseError != 0.0 && phaseStep != 0.0)
    {
        // The last step takes just the remainder, so the correction ends on zero without
        // overshooting.
        correction = std::abs (phaseStep) >= std::abs (phaseError) ? phaseError : phaseStep;
        phaseError -= correction;
    }

    // Half a turn per period of f: 100 Hz in gives 50 Hz out.
    phase += kPi * f / sampleRate + correction;
    if (phase > kTwoPi)
        phase -= kTwoPi;

    // A full fade lasts two periods of f, one cycle of the sub: 960 samples for 100 Hz at 48 kHz.
    const float riseStep = (float)(f / (2.0 * sampleRate));
    amplitude = talvane::dsp::stepToward (amplitude, gate, riseStep);

    return (float)(amplitude * std::sin (phase));
}
} // namespace marrish::dsp
