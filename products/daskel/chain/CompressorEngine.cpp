/*
 * Computes one compressor's gain and output sample by sample. step advances the parameter ramps,
 * measures the level, turns it into a gain by smoothing either the reduction or the level, then
 * applies gain and saturation. setTargets gives the ramps their goals and updateCoefficients turns
 * times into poles; both need to run before step. updateCoefficients also has to be repeated
 * regularly, because the automatic release times depend on the activity or memory that the
 * detector has built up.
 */
#include "products/daskel/chain/CompressorEngine.h"

#include "shared/dsp/core/SoftKnee.h"

#include <cmath>

namespace daskel::dsp
{
namespace
{
// Pole of a smoother that covers about 63 percent of a step in the given time; a time of zero
// gives pole 0, which follows at once.
float timePole (double seconds, double fs) noexcept
{
    return seconds > 0.0 ? (float)std::exp (-1.0 / (seconds * fs)) : 0.0f;
}
} // namespace

double autoAttackTime (int, float x) noexcept
{
    return std::pow (40.0, (double)std::clamp (x, 0.0f, 1.0f)) * 20.0e-6;
}

double autoReleaseTime (int, float x) noexcept
{
    return std::pow (22.0, (double)std::clamp (x, 0.0f, 1.0f)) * 0.05;
}

CompressorTimes compressorTimes (int index, const CompressorSettings& s) noexcept
{
    if (s.manual)
        return { characterManual, s.attackMs / 1000.0, s.releaseMs / 1000.0 };
    if (index == 1)
    {
        // Speed 0.3 is neutral with 10 ms and 60 ms; each 0.5 above it halves both, so 0.8 gives 5
        // ms and 30 ms.
        const double c = std::pow (2.0, 2.0 * (0.3 - (double)std::clamp (s.speed, 0.0f, 1.0f)));
        return { characterOpto, 0.01 * c, 0.06 * c };
    }
    // x runs against speed: speed 0.7 gives x = 0.3, about 60 µs attack and 126 ms release.
    const float x = std::clamp (1.0f - s.speed, 0.0f, 1.0f);
    return { characterFet, autoAttackTime (characterFet, x), autoReleaseTime (characterFet, x) };
}

float characterCurve (int character, float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    using talvane::dsp::softKneeGainDb;
    switch (character)
    {
    case characterFet:
        return softKneeGainDb (levelDb + 20.0f, 4.0f, 3.0f);
    case characterOpto:
    {
        // Threshold at -10 dB, with a ratio that grows with the overshoot: 2 at the threshold, 3.5
        // at 15 dB over, approaching 5.
        const float over = levelDb + 10.0f, o = std::max (over, 0.0f);
        return softKneeGainDb (over, 2.0f + 3.0f * o / (o + 15.0f), 12.0f);
    }
    case characterManual:
        return softKneeGainDb (levelDb - thresholdDb, ratio, kneeDb);
    default:
        return 0.0f;
    }
}

float characterDrive (int character, float inputGainDb, float r) noexcept
{
    if (character == characterFet)
        return std::min (3.0f, 0.25f + 0.02f * std::max (inputGainDb, 0.0f) + 0.015f * r);
    if (character == characterOpto)
        return std::min (3.0f, 0.12f + 0.008f * r);
    return 0.0f;
}

// Puts the detector back to silence and no reduction. Ramps, poles and the domain flag are left
// alone, so the caller has to set those itself.
void CompressorEngine::reset (const CompressorContext& context) noexcept
{
    sampleRate = context.sampleRate > 0.0 ? context.sampleRate : 44100.0;
    smoothedLevel = fastLevel = slowLevel = -100.0f;
    memory = activity = held = smoothed = lastGain = 0.0f;
    for (auto& b : sidechain)
        b.clearState();
    gainsStale = true;
}

void CompressorEngine::setTargets (int index, const CompressorSettings& s, int rampLength, bool instant) noexcept
{
    // The automatic curves ignore the threshold setting, so amount pushes the level instead. FET
    // at 0.35 gets 6.3 dB in and about -4.1 dB out; Opto at 0.30 raises the detector alone by 9 dB
    // and the output by 1.2 dB.
    float in = 0.0f, out = 0.0f, sc = 0.0f;
    if (!s.manual && index == 0)
    {
        in = 18.0f * s.amount;
        out = -0.65f * 18.0f * s.amount;
    }
    else if (!s.manual)
    {
        out = 4.0f * s.amount;
        sc = 30.0f * s.amount;
    }
    const int length = instant ? 0 : rampLength;
    inputGainDb.setTarget (in, length);
    outputGainDb.setTarget (out, length);
    sidechainGainDb.setTarget (sc, length);
    thresholdDb.setTarget (s.thresholdDb, length);
    ratio.setTarget (s.ratio, length);
    kneeDb.setTarget (s.kneeDb, length);
    if (instant)
        for (auto* r : { &inputGainDb, &outputGainDb, &sidechainGainDb, &thresholdDb, &ratio, &kneeDb })
            r->jumpTo (r->target);
    gainsStale = true;
}

void CompressorEngine::updateCoefficients (const CompressorContext& context, int index,
                                           const CompressorSettings& s) noexcept
{
    const auto times = compressorTimes (index, s);
    character = times.character;
    manual = s.manual;
    const double fs = sampleRate;

    const bool wantGain = context.revision >= 2 && (s.manual || index == 0);
    if (wantGain != gainDomain)
    {
        if (wantGain)
        {
            // Carries the last reduction over, so that the gain continues without a jump when the
            // domain changes.
            held = smoothed = std::max (0.0f, -lastGain);
            activity = 0.0f;
        }
        else
        {
            smoothedLevel = fastLevel = slowLevel = -100.0f;
            activity = 0.0f;
        }
        gainDomain = wantGain;
    }

    double release = times.release;
    attackPole = timePole (times.attack, fs);
    if (gainDomain)
    {
        // Release lengthens with activity, from 40 percent of the set time after brief peaks to
        // all of it under sustained reduction.
        if (character == characterFet)
            release *= 0.4 + 0.6 * activity;
        releasePole = timePole (release, fs);
    }
    else
    {
        if (character == characterFet)
            releasePole = timePole (release * (1.2 * activity + 0.4), fs);
        else if (character == characterOpto)
        {
            fastReleasePole = timePole (release, fs);
            // The slow release grows with memory: for a release of 0.06 s it runs from 1 s up to 5
            // s at 15 dB of memory, so 7.5 dB gives 3 s.
            const double slow = (4.0 * std::clamp (memory / 15.0f, 0.0f, 1.0f) + 1.0) * (release / 0.06);
            slowReleasePole = timePole (slow, fs);
        }
        else
            releasePole = timePole (release, fs);
        pole008 = timePole ((double)0.08f, fs);
        pole04 = timePole ((double)0.4f, fs);
        pole05 = timePole (0.5, fs);
        pole6 = timePole (6.0, fs);
    }
}

bool CompressorEngine::rampsMoving() const noexcept
{
    return inputGainDb.moving() || outputGainDb.moving() || sidechainGainDb.moving() || thresholdDb.moving() ||
           ratio.moving() || kneeDb.moving();
}

float CompressorEngine::levelDb (const CompressorContext& context, bool sidechainOn, float x0, float x1,
                                 float detectorGain) noexcept
{
    float a = x0 * detectorGain;
    float level;
    if (context.channels < 2)
    {
        if (sidechainOn)
            a = sidechain[0].process (a);
        level = std::abs (a);
    }
    else
    {
        float b = x1 * detectorGain;
        if (sidechainOn)
        {
            auto &h0 = sidechain[0], &h1 = sidechain[1];
            // With equal input and equal state, one filter run serves both channels. This relies
            // on both filters holding the same coefficients, and the state must be copied so that
            // the second can carry on once the channels differ.
            const bool same = a == b && h0.s1 == h1.s1 && h0.s2 == h1.s2;
            a = h0.process (a);
            if (same)
            {
                b = a;
                h1.s1 = h0.s1;
                h1.s2 = h0.s2;
            }
            else
                b = h1.process (b);
        }
        // The root mean square of both channels yields one level, and so one gain, for the pair; a
        // full-scale value in one channel alone reads about -3 dB.
        level = a == b ? std::abs (a) : std::sqrt ((a * a + b * b) * 0.5f);
    }
    if (level <= 0.0f)
        return -100.0f;
    return std::max (-100.0f, 20.0f * std::log10 (level));
}

float CompressorEngine::gainDomainStep (const CompressorContext& context, bool sidechainOn, float x0, float x1,
                                        float detectorGain) noexcept
{
    const float level = levelDb (context, sidechainOn, x0, x1, detectorGain);
    const float r = -characterCurve (character, level, thresholdDb.current, ratio.current, kneeDb.current);
    // A larger reduction is taken at once, a smaller one is approached with releasePole. The
    // attack smoothing then runs on held, so it rounds the movement in both directions.
    held = std::max (r, (1.0f - releasePole) * r + releasePole * held);
    smoothed = (1.0f - attackPole) * held + attackPole * smoothed;
    // Activity heads for 1 while the reduction exceeds 0.5 dB and for 0 otherwise;
    // updateCoefficients reads it for the FET release.
    const float t = smoothed > 0.5f ? 1.0f : 0.0f;
    const float c = activity < t ? context.activityRise : context.activityFall;
    activity = (activity - t) * c + t;
    lastGain = -smoothed;
    return lastGain;
}

float CompressorEngine::levelDomainStep (const CompressorContext& context, bool sidechainOn, float x0, float x1,
                                         float detectorGain) noexcept
{
    const float x = std::clamp (levelDb (context, sidechainOn, x0, x1, detectorGain), -100.0f, 40.0f);
    if (character == characterOpto)
    {
        // Both followers share the attack and differ in release. With fast back at -40 dB and slow
        // still at -10 dB the blend is -26.5 dB, so recovery starts quickly and ends slowly.
        fastLevel = x + (fastLevel - x) * (x > fastLevel ? attackPole : fastReleasePole);
        slowLevel = x + (slowLevel - x) * (x > slowLevel ? attackPole : slowReleasePole);
        smoothedLevel = 0.45f * slowLevel + 0.55f * fastLevel;
        // Uses the previous sample's gain, as the new one is only computed below. Memory builds
        // with a 0.5 s time constant and fades with 6 s.
        const float m = std::max (0.0f, -lastGain);
        memory = m + (memory - m) * (memory < m ? pole05 : pole6);
    }
    else
    {
        smoothedLevel = x + (smoothedLevel - x) * (x > smoothedLevel ? attackPole : releasePole);
        const float t = lastGain < -0.5f ? 1.0f : 0.0f;
        activity = t + (activity - t) * (activity < t ? pole008 : pole04);
    }
    lastGain = characterCurve (character, smoothedLevel, thresholdDb.current, ratio.current, kneeDb.current);
    return lastGain;
}

void CompressorEngine::refreshGains() noexcept
{
    inGain = gain (inputGainDb.current);
    outGain = gain (outputGainDb.current);
    scGain = gain (sidechainGainDb.current);
    gainsStale = false;
}

float CompressorEngine::step (const CompressorContext& context, bool sidechainOn, float x0, float x1, float& y0,
                              float& y1) noexcept
{
    if (rampsMoving())
    {
        for (auto* r : { &inputGainDb, &outputGainDb, &sidechainGainDb, &thresholdDb, &ratio, &kneeDb })
            r->advance();
        gainsStale = true;
    }
    if (gainsStale)
        refreshGains();

    // The side-chain gain steers the detector only; the audio gain k leaves it out.
    const float detectorGain = inGain * scGain;
    const float g = gainDomain ? gainDomainStep (context, sidechainOn, x0, x1, detectorGain)
                               : levelDomainStep (context, sidechainOn, x0, x1, detectorGain);
    const float drive = characterDrive (character, inputGainDb.current, -g);
    const float k = inGain * gain (g);

    const auto shape = [this, drive] (float y) noexcept
    {
        if (character != characterManual && drive > 0.0f)
        {
            y = std::clamp (y, -8.0f, 8.0f);
            if (character == characterFet)
            {
                const float d = std::max (0.5f * drive, 0.05f);
                y = std::tanh ((0.08f * drive * y * y + y) * d) / d;
            }
            else
            {
                const float d = std::max (0.3f * drive, 0.05f);
                y = (std::tanh ((y + 0.15f) * d) - std::tanh (0.15f * d)) / d;
            }
        }
        return y * outGain;
    };
    y0 = shape (x0 * k);
    y1 = context.channels > 1 ? shape (x1 * k) : y0;
    return g;
}
} // namespace daskel::dsp
