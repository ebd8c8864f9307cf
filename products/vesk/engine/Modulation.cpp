/*
 * Generates envelope and LFO values for a voice and shapes them for modulation routes. An envelope
 * is started by trigger, moved on sample by sample through its stages by advance, and sent into
 * its final stage by release; both entry points start from the current level, so the output does
 * not jump. An LFO takes its base rate from lfoRate, and step moves its phase by a whole sub-block
 * at a time.
 */
#include "products/vesk/engine/Modulation.h"

#include "products/vesk/engine/Random.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
using talvane::dsp::kTwoPi;

float shape (float x, float c, float segmentSeconds) noexcept
{
    if (c > 0.0f)
        return envelopeCurve (x, c, segmentSeconds);
    // Negative curves start slowly: c = −1 gives the exponent 4, so x = 0.5 becomes 0.0625.
    if (c < 0.0f)
        return std::pow (x, std::pow (2.0f, -2.0f * c));
    return x;
}
} // namespace

const double syncDivisionBeats[16] = { 32.0, 16.0,  8.0,       4.0,  2.0,    1.5,       1.0,   2.0 / 3.0,
                                       0.5,  0.375, 1.0 / 3.0, 0.25, 0.1875, 1.0 / 6.0, 0.125, 0.0625 };

// For positive c the exponent p is below 1 and x^p would start with infinite slope. Below a, a
// polynomial starting with r³ replaces it, leaving zero gently and meeting the power curve at r =
// 1 with equal value, slope and curvature. A 10 ms segment gives a = 0.2. segmentSeconds must be
// above zero, which the envelope's minimum times ensure.
float envelopeCurve (float x, float c, float segmentSeconds) noexcept
{
    const float a = std::min (0.002f / segmentSeconds, 1.0f);
    const float p = std::pow (2.0f, -2.0f * c);
    if (x >= a)
        return std::pow (x, p);
    const float g = p - 3.0f;
    const float h = (5.0f - p) * g;
    const float l = 0.5f * g * (p - 4.0f);
    const float r = x / a;
    return std::pow (a, p) * r * r * r * ((l * r + h) * r + (1.0f - h - l));
}

// Each timed stage adds dt first, computes its level, and then switches stage with time back at
// zero, so the new stage takes effect on the next sample. The minimum segment times prevent
// division by zero.
float VoiceEnvelope::advanceOne() noexcept
{
    const double dt = 1.0 / sampleRate;
    switch (stage)
    {
    case delayStage:
        time += dt;
        if (time >= params.delay)
        {
            stage = attackStage;
            time = 0.0;
        }
        return level;
    case attackStage:
    {
        time += dt;
        const float t = std::max (params.attack, 0.0002f);
        const float x = std::min ((float)time / t, 1.0f);
        level = (1.0f - attackStart) * shape (x, params.attackCurve, t) + attackStart;
        if (time >= t)
        {
            time = 0.0;
            stage = params.hold > 0.0f ? holdStage : decayStage;
        }
        return level;
    }
    case holdStage:
        level = 1.0f;
        time += dt;
        if (time >= params.hold)
        {
            stage = decayStage;
            time = 0.0;
        }
        return level;
    case decayStage:
    {
        time += dt;
        const float t = std::max (params.decay, 0.001f);
        const float x = std::min ((float)time / t, 1.0f);
        level = (params.sustain - 1.0f) * shape (x, params.decayCurve, t) + 1.0f;
        if (time >= t)
        {
            time = 0.0;
            // A loop goes back to the attack without repeating the delay, rising from the level
            // the decay has just reached.
            if (params.loop && gate)
            {
                attackStart = level;
                stage = attackStage;
            }
            else
            {
                stage = sustainStage;
            }
        }
        return level;
    }
    case sustainStage:
        level = params.sustain;
        return level;
    case releaseStage:
    {
        time += dt;
        const float t = std::max (params.release, 0.001f);
        const float x = std::min ((float)time / t, 1.0f);
        level = (1.0f - shape (x, params.releaseCurve, t)) * releaseStart;
        if (time >= t || level < 0.00001f)
        {
            stage = idle;
            level = 0.0f;
        }
        return level;
    }
    default:
        return 0.0f;
    }
}

float VoiceEnvelope::advance (int n) noexcept
{
    float last = stage == idle ? 0.0f : level;
    for (int i = 0; i < n; ++i)
        last = advanceOne();
    return last;
}

// A second call during the release starts it over from the current level with the full release
// time.
void VoiceEnvelope::release() noexcept
{
    if (stage == idle)
        return;
    gate = false;
    releaseStart = level;
    stage = releaseStage;
    time = 0.0;
}

void VoiceEnvelope::trigger (const EnvelopeParams& p) noexcept
{
    params = p;
    gate = true;
    time = 0.0;
    attackStart = level;
    stage = p.delay <= 0.0f ? attackStage : delayStage;
}

// Tempo is in beats per minute: at 120, index 6 (one beat per cycle) gives 2 / 1 = 2 Hz.
double lfoRate (const LfoParams& p, double tempo) noexcept
{
    if (p.sync)
        return (tempo / 60.0) / syncDivisionBeats[std::clamp (p.rateSync, 0, 15)];
    return p.rateHz;
}

void LfoState::step (const LfoParams& p, double rate, int n, double sampleRate) noexcept
{
    // A finished one-shot stays at phase 1, and nothing here clears done. A free-running LFO drops
    // all whole cycles at once, so one call draws at most one new held value: phase 2.3 becomes
    // 0.3.
    if (!(p.oneShot && done))
    {
        phase += n * rate / sampleRate;
        if (phase >= 1.0)
        {
            if (p.oneShot)
            {
                phase = 1.0;
                done = true;
            }
            else
            {
                phase -= std::floor (phase);
                heldValue = randomBipolar (random);
            }
        }
    }

    const float x = (float)phase;
    float t;
    switch (p.shape)
    {
    case 1:
        t = 1.0f - 4.0f * std::abs (x - 0.5f);
        break;
    case 2:
        t = 1.0f - 2.0f * x;
        break;
    case 3:
        t = x < 0.5f ? 1.0f : -1.0f;
        break;
    case 4:
        t = heldValue;
        break;
    default:
        t = (float)std::sin (kTwoPi * x);
        break;
    }
    // A smoothing of zero or more is used directly as the step; a negative one selects the smooth
    // setting, whose limit of 0.95 leaves a step of at least 0.05. It applies once per call,
    // whatever n is.
    const float k = p.smoothing >= 0.0f ? p.smoothing : 1.0f - std::clamp (p.smooth, 0.0f, 0.95f);
    output += (t - output) * k;
}

float shapeRouteValue (float v, int source, bool bipolar, float curve) noexcept
{
    const bool native = isBipolarSource (source);
    if (native && !bipolar)
        v = 0.5f * v + 0.5f;
    else if (!native && bipolar)
        v = 2.0f * v - 1.0f;
    // The sign is taken off before the power and put back after it, since a negative base would
    // give NaN: −0.25 with curve 0.5 becomes −0.25^0.5 = −0.5.
    if (curve != 0.0f)
        v = (v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f)) * std::pow (std::abs (v), std::pow (2.0f, -2.0f * curve));
    return v;
}
} // namespace vesk
