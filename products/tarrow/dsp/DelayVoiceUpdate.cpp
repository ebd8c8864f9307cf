/*
 * Turns one engine's settings and the global settings into targets for the ramps, delay taps,
 * machines, filters, diffusers and pitch shifters that the audio code then runs on. update decides
 * first whether pitch is active, because updateTime needs that to choose latencies and the
 * shortest period. updateTime leaves the limited period in echoPeriod, which the wow and the
 * machines are then configured from. On the first update the ramps jump to their targets instead
 * of moving there.
 */
#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/NoteDivisionTable.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
constexpr double kShortEchoMs = 41.0;     // a first echo earlier than this is a short echo
constexpr double kShortEchoExitMs = 41.5; // and it stays one until the target passes this
constexpr double kMaxPeriod = 8.0;        // seconds: the loop is at most 16 s

struct Glide
{
    double up, down; // time constants in seconds
};

Glide glideFor (int character)
{
    switch (character)
    {
    case Character::tape:
        return { 1.89, 1.07 }; // slow and asymmetric, like a capstan changing speed
    case Character::bucket:
        return { 0.35, 0.35 };
    case Character::ghost:
        return { 0.6, 0.6 };
    default:
        return { 0.25, 0.25 };
    }
}

// Time of the first echo in ms, capped at one period so that swing or a positive offset can't make
// a short period count as a long one. With a period of 0.03 s, swing 0.75 and no offset it is
// min(30, 45) = 30.
double firstEchoMs (double period, double swing, double nudgeAndArrivalMs)
{
    return std::min (1000.0 * period, 2.0 * swing * 1000.0 * period + nudgeAndArrivalMs);
}
} // namespace

void DelayVoice::updateTime (const EngineSettings& e, const GlobalSettings& g) noexcept
{
    const double sr = sampleRate;
    const double s = e.sync ? std::clamp ((double)g.swing / 100.0, 0.5, 0.75) : 0.5; // swing acts on synced time only
    const double back = std::max (std::clamp ((double)e.depth, -1.0, 1.0), 0.0);
    const double arrival = 22.0 * back; // ms: depth toward the back delays the echoes
    const double offsetMs = (double)g.nudge + arrival;
    const double nudgeSamples = offsetMs * 0.001 * sr;

    // A whole note lasts 240 / bpm seconds: at 120 bpm that is 2 s, so a division of 0.25 gives
    // 0.5 s. The floor of 1 bpm keeps a zero tempo from dividing by zero.
    double period = e.sync ? (240.0 / std::max (g.bpm, 1.0)) * divisionWholeNotes (e.division) : e.timeMs * 0.001;

    const double firstTarget = firstEchoMs (period, s, offsetMs);
    // The loop length is in samples and spans two periods, hence the halving before the change to
    // seconds.
    const double playing = taps[0].currentLoopLength() / 2.0 / sr;
    // In time mode 0 the length now playing can lag behind the target, so the short echo decision
    // looks at both. Otherwise the target stands for both.
    const double firstCurrent = (e.timeMode == 0 && !firstUpdate) ? firstEchoMs (playing, s, offsetMs) : firstTarget;

    double loopLatency = (pitchActive ? 0.03 * sr + 4.0 : 0.0) + loopDiffusers[0].latency();
    double outputLatency = smear[0].latency();

    if (pitchActive)
    {
        shortEcho = shortPending = false;
    }
    else
    {
        if (!shortEcho)
        {
            // Short only once the target and the playing time are both under 41 ms. Between 41 and
            // 41.5 ms the state holds: a target of 41.2 neither enters nor leaves, so small
            // changes around the limit don't toggle it.
            shortEcho = firstTarget < kShortEchoMs && firstCurrent < kShortEchoMs;
        }
        else if (firstTarget >= kShortEchoExitMs)
        {
            // Stays short while a Repitch glide still passes through short times.
            const bool leave = firstCurrent >= (loopLatency + 3.0 + outputLatency) / sr * 1000.0 ||
                               std::abs (taps[0].currentLoopLength() - 2.0 * period * sr) < 1.0 || firstUpdate ||
                               e.timeMode != 0;
            shortEcho = !leave;
        }
        // The target is short but the glide has not arrived. The latencies still go to the taps,
        // yet the floor below drops to 3 samples; with the latencies in it, the period could be
        // held above the short range and the switch never come.
        shortPending = !shortEcho && firstTarget < kShortEchoMs;
    }

    shortRamp.target = shortEcho ? 1.0f : 0.0f;
    if (shortEcho)
        loopLatency = outputLatency = 0.0; // diffusion and smear step aside

    const double minDelay = shortPending ? 3.0 : loopLatency + 3.0 + outputLatency;
    double minPeriod = std::max ({ pitchActive ? 0.07 : 0.0, minDelay / sr, 0.001 });
    // Solves 2 * s * period * sr + nudge >= minDelay for the period. At 48 kHz with s = 0.5, a
    // nudge of -10 ms (-480 samples) and minDelay 3, the period must be at least 483 / 48000 s,
    // about 10.06 ms.
    if (nudgeSamples < 0.0)
        minPeriod = std::max (minPeriod, (minDelay - nudgeSamples) /
                                             (2.0 * s * sr)); // the first echo never reads closer than minDelay
    // The minimum is tested first and so wins even if it exceeds kMaxPeriod, a case in which
    // std::clamp would be undefined.
    period = period < minPeriod ? minPeriod : std::min (period, kMaxPeriod);
    echoPeriod = period;

    const auto glide = glideFor (e.character);
    EchoTaps::Targets targets;
    targets.loopLength = 2.0 * period * sr;
    targets.swing = s;
    targets.nudge = nudgeSamples;
    targets.loopLatency = loopLatency;
    targets.outputLatency = outputLatency;
    targets.timeMode = e.timeMode;
    targets.reverse = e.reverse;
    targets.glideUpCoef = kept.glideUp (std::max (glide.up, 0.01),
                                        [sr] (double t) { return talvane::dsp::onePoleTimeCoefficient (t, sr); });
    targets.glideDownCoef = kept.glideDown (std::max (glide.down, 0.01),
                                            [sr] (double t) { return talvane::dsp::onePoleTimeCoefficient (t, sr); });
    for (auto& t : taps)
        t.update (targets);
}

void DelayVoice::update (const EngineSettings& e, const GlobalSettings& g) noexcept
{
    pitchActive = std::abs (e.pitch) > 0.01f;
    modernDsp = g.modernDsp;
    monoInput = g.monoInput;

    // Depth stages the repeats: level, air, smear, arrival and width move together.
    const double x = std::clamp ((double)e.depth, -1.0, 1.0);
    const double front = std::max (-x, 0.0), back = std::max (x, 0.0);
    // The division by 20 is already in the argument, so the lambda only raises 10 to it. Full
    // front gives +2.5 dB (about 1.33), full back -9 dB (about 0.35).
    depthGain.target =
        (float)kept.depthGain ((2.5 * front - 9.0 * back) / 20.0, [] (double dB) { return std::pow (10.0, dB); });
    const double rate = sampleRate;
    airCoef.target = (float)kept.airCoef (back,
                                          [rate] (double b)
                                          {
                                              // The cutoff falls from 16 kHz at the front or
                                              // centre to 3.8 kHz at full back, kept below the
                                              // Nyquist frequency for low sample rates.
                                              const double airHz =
                                                  std::clamp (16000.0 * std::pow (0.2375, b), 200.0, 0.45 * rate);
                                              return talvane::dsp::onePoleCoefficient (airHz, rate);
                                          });
    // Fully mixed in from a sixth of the way back, so the filter fades in near the centre.
    airMix.target = (float)std::min (6.0 * back, 1.0);
    presence.target = (float)(0.35 * front);
    const double smearAmount = 0.55 * back;
    const double depthWidth = 1.0 + 0.15 * front - 0.45 * back;

    updateTime (e, g);

    if (e.character != characterCurrent)
    {
        // The old machines keep running on the same input while they fade out.
        std::swap (machines, fadingMachines);
        // The machines swapped in hold sound from their last use. If a fade was still running, it
        // is cut short here, since its machines are reused for the new character.
        for (auto& m : machines)
            m.clear();
        characterCurrent = e.character;
        characterFade = 0.0f;
    }

    // Must follow the swap above, so that a ghost just left still counts: fast math stays off
    // until its fade is done.
    const bool ghostFading = characterFade < 1.0f && fadingMachines[0].getCharacter() == Character::ghost;
    setFastLoop (characterCurrent != Character::ghost && !ghostFading);
    setFastOutputs (true);

    // Ghost keeps at least 0.35 of diffusion, even with the control at 0.
    const double diffuse =
        std::clamp (e.character == Character::ghost ? std::max ((double)e.diffuse, 0.35) : (double)e.diffuse, 0.0, 1.0);
    const auto wowTargets = WowFlutter::targetsFor (e.character, e.age, echoPeriod);
    for (size_t c = 0; c < 2; ++c)
    {
        machines[c].configure (e.character, e.age, echoPeriod, e.noise, e.feedback);
        wow[c].setTargets (wowTargets);
        filters[c].setParameters (e.filterType, e.filterFreq, e.filterRes);
        loopDiffusers[c].setTarget (kept.diffusion (diffuse, [] (double d) { return 0.68 * std::pow (d, 0.7); }));
        shifters[c].setMode (e.pitchMode == 0);
        shifters[c].setRatio (kept.pitchRatio ((double)e.pitch / 12.0, [] (double o) { return std::pow (2.0, o); }));
    }

    feedback.target = std::clamp (e.feedback, 0.0f, 1.2f);
    on.target = e.on ? 1.0f : 0.0f;
    freeze.target = g.freeze ? 1.0f : 0.0f;
    pitchMix.target = pitchActive ? 1.0f : 0.0f;
    const float d = std::clamp (e.drive, 0.0f, 1.0f);
    driveGain.target = 1.0f + 5.0f * d;
    // No drive means no driven signal at all; the slightest drive starts the mix at 0.25. At d =
    // 0.5 the gain is 3.5 and the mix 0.625.
    driveMix.target = d <= 0.0f ? 0.0f : std::min (0.25f + 0.75f * d, 1.0f);

    // The bottom of the range is true silence, where the formula would still give 0.001.
    level.target = e.level <= -60.0f ? 0.0f
                                     : (float)kept.level (std::clamp ((double)e.level, -60.0, 6.0) / 20.0,
                                                          [] (double dB) { return std::pow (10.0, dB); });
    width.target = std::clamp (e.width, 0.0f, 2.0f) * (float)std::clamp (depthWidth, 0.25, 1.3);
    // Maps pan -1..1 to 0..pi/2 for a constant power law: hard left gives sqrt(2) on the left and
    // 0 on the right.
    const double angle = (std::clamp ((double)e.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    panLeft.target =
        (float)kept.panLeft (angle, [] (double a) { return std::sqrt (2.0) * std::cos (a); }); // unity at the centre
    panRight.target = (float)kept.panRight (angle, [] (double a) { return std::sqrt (2.0) * std::sin (a); });
    const double smearCoefficient =
        kept.smear (std::clamp (smearAmount, 0.0, 1.0), [] (double a) { return 0.68 * std::pow (a, 0.7); });
    for (auto& side : smear)
        side.setTarget (smearCoefficient);

    // Comes last because every target must be set before the snap, and updateTime reads
    // firstUpdate earlier in this same call. A ramp added to this method belongs in the list too,
    // or it will move from its initial value at the start.
    if (firstUpdate)
    {
        for (auto* s : { &feedback, &on, &freeze, &pitchMix, &driveGain, &driveMix, &level, &depthGain, &airCoef,
                         &airMix, &presence, &shortRamp, &width, &panLeft, &panRight })
            s->snap();
        snapPingPong = true;
        firstUpdate = false;
    }
}

// The fading machines get the same setting as the current ones, since both run during a character
// change and trade places at the swap.
void DelayVoice::setFastLoop (bool fast) noexcept
{
    fastLoop = fast;
    for (size_t c = 0; c < 2; ++c)
    {
        machines[c].setFastMath (fast);
        fadingMachines[c].setFastMath (fast);
        loopDiffusers[c].setFastMath (fast);
        wow[c].setFastMath (fast);
    }
}

void DelayVoice::setFastOutputs (bool fast) noexcept
{
    fastOutputs = fast;
    for (auto& side : smear)
        side.setFastMath (fast);
}
} // namespace skerrow
