/*
 * Sets up a voice for a note and computes its control values between stretches of audio. Starting
 * a note either renews the oscillators, drift, LFOs and filters or, on a voice that is still
 * sounding, keeps them running. After that, the stepping methods move drift and glide by 32
 * samples per call, while the route matrix adds source values into a destination array. The
 * envelope and pitch-envelope methods read their offsets from that array, so it must be filled
 * before they run.
 */
#include "products/vesk/engine/Random.h"
#include "products/vesk/engine/Voice.h"

#include <algorithm>
#include <cmath>

// A voice's start and everything that moves in it besides audio: drift,
// glide, the envelope and pitch-envelope modulation and the route matrix.

namespace vesk
{
void Voice::start (int newNote, float newVelocity, std::uint64_t serial, int voiceIndex, std::uint64_t seedWord,
                   bool retrigger, const BlockParams& p, int midiChannel, bool legatoContinue) noexcept
{
    // Both flags are read before the code below clears driveTail and triggers the envelopes. A
    // voice in its drive tail can count as idle here, since only the first envelope decides.
    const bool wasIdle = env[0].stage == VoiceEnvelope::idle;
    const bool wasInTail = driveTail;
    // A kept voice carries on its phases, drift, LFOs and filter memory, so the waveform does not
    // jump when the note changes.
    const bool keep = (p.monoClean || legatoContinue) && !wasIdle;

    channel = midiChannel;
    velocity = newVelocity;
    note = newNote;
    releaseVelocity = 0.5f;
    polyPressure = mpePressure = mpeSlide = mpeLift = mpeBend = 0.0f;
    startSerial = serial;
    fadeGain = 1.0f;
    sustainHeld = sostenutoHeld = false;
    stolen = driveTail = false;
    chordSlot = false;

    if (wasIdle && !legatoContinue)
        startNumber = (int)(std::uint32_t)serial;
    keyNumber = (std::uint8_t)std::clamp (newNote, 0, 127);
    if (retrigger)
        retriggered = true;
    // A voice taken during its drive tail keeps the drive state that is still ringing.
    if (wasIdle && !wasInTail)
        drive.reset();
    if (retrigger || p.pitchEnv.legato)
        pitchEnvTime = 0.0;
    if (retrigger)
        lfoFadeTime = 0.0;

    // The seed depends on slot, note and seedWord but not on the serial, so the same note in the
    // same slot draws the same random values again.
    const std::uint64_t seed = hashWords ((std::uint64_t)voiceIndex, (std::uint64_t) (std::int64_t)newNote, seedWord);
    std::uint64_t noteState = hashWords (seed, 23117, 0);
    noteRandom = randomBipolar (noteState);
    if (!keep)
    {
        driftRandom = hashWords (seed, 860663, 0);
        driftNoteOffset = 3.0f * randomBipolar (driftRandom);
        driftWalk = driftTarget = 0.0f;

        for (int k = 0; k < numOscillators; ++k)
        {
            const auto& osc = p.osc[k];
            const std::uint64_t h = hashWords (seed, (std::uint64_t)k, 0);
            auto& wt = wavetableState[k];
            auto& an = analogState[k];
            // Mode 1 starts the phases at zero and mode 2 at seeded random points. With other
            // values they continue from wherever this slot last left them.
            if (osc.retrigger == 1)
            {
                std::fill (std::begin (wt.phase), std::end (wt.phase), 0.0);
                std::fill (std::begin (wt.syncPhase), std::end (wt.syncPhase), 0.0);
                std::fill (std::begin (an.phase), std::end (an.phase), 0.0);
            }
            else if (osc.retrigger == 2)
            {
                std::uint64_t state = hashWords (h, 332238, 0);
                for (auto& phase : wt.phase)
                    phase = randomUnit (state);
                std::fill (std::begin (wt.syncPhase), std::end (wt.syncPhase), 0.0);
                state = hashWords (h, 10985734, 0);
                for (auto& phase : an.phase)
                    phase = randomUnit (state);
            }
            std::fill (std::begin (an.syncPhase), std::end (an.syncPhase), 0.0);
            sampleState[k].restart (osc.sampleStart);
        }
        sub.phase = 0.0;
    }

    noise.random = hashWords (seed, 262494, 0);
    noise.filter.clear();
    noise.lowPass = noise.previousWhite = 0.0f;

    if (!keep)
        for (int k = 0; k < numLfos; ++k)
        {
            const auto& settings = p.lfo[k];
            auto& state = lfo[k];
            const double rate = lfoRate (settings, p.tempo);
            // A shared LFO derives its phase from the sample position, so voices started at
            // different times line up. At 2 Hz and 48 kHz, sample 12000 gives 0.5 plus the phase
            // setting.
            state.phase = settings.perVoice
                              ? (double)settings.phase
                              : std::fmod ((double)p.samplePosition * rate / sampleRate + settings.phase, 1.0);
            state.done = false;
            state.output = 0.0f;
            state.random = hashWords (hashWords (seed, (std::uint64_t) (496 + k), 0), 496, 0);
            state.heldValue = randomBipolar (state.random);
        }

    // Without retrigger the envelopes are not touched, so an idle voice would stay inactive.
    if (retrigger)
    {
        for (int k = 0; k < numEnvelopes; ++k)
            env[k].trigger (p.env[k]);
        if (!keep)
        {
            filter[0].reset (seed);
            filter[1].reset (hashWords (seed, 2, 0));
            for (int k = 0; k < numFilters; ++k)
                smoothCutoff[k] = smoothResonance[k] = -1.0f;
        }
    }
}

void Voice::releaseNote (float releaseVel) noexcept
{
    sustainHeld = false;
    releaseVelocity = mpeLift = releaseVel;
    for (auto& e : env)
        e.release();
}

// Idle envelopes and a cleared driveTail together make isActive false, so the bank skips the voice
// from then on.
void Voice::hardReset() noexcept
{
    for (auto& e : env)
        e.silence();
    note = -1;
    stolen = driveTail = false;
    fadeGain = 1.0f;
}

float Voice::sourceValue (int source, const BlockParams& p) const noexcept
{
    switch (source)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    {
        const int k = source - 1;
        // The envelope's velocity amount sets how far a soft note lowers the level: velocity 0.5
        // with amount 0.5 scales it by 0.75.
        return env[k].level * (1.0f - (1.0f - velocity) * p.envVelocity[k]);
    }
    case 5:
    case 6:
    case 7:
    case 8:
    {
        const int k = source - 5;
        const float fade = p.lfoFade[k];
        // The LFO fades in linearly: half a second into a 2 s fade it has a quarter of its output.
        // Testing for a positive fade avoids dividing by zero.
        return fade > 0.0f ? lfo[k].output * (float)std::min (lfoFadeTime / fade, 1.0) : lfo[k].output;
    }
    case 9:
        return noteRandom;
    case 10:
        return p.chaos;
    case 11:
    case 12:
    case 13:
    case 14:
        return p.macros[source - 11];
    case 15:
        return velocity;
    case 16:
        return releaseVelocity;
    case 17:
        // Note 60 gives 0, and three octaves up or down reaches 1 or -1.
        return std::clamp ((float)(note - 60) / 36.0f, -1.0f, 1.0f);
    case 18:
        return p.modWheel;
    case 19:
        return p.pitchWheel;
    case 20:
        return std::max (polyPressure, p.channelPressure);
    case 21:
        return mpePressure;
    case 22:
        return mpeSlide;
    case 23:
        return mpeLift;
    case 24:
        return std::clamp ((float)p.heldCount * 0.125f, 0.0f, 1.0f);
    default:
        return 0.0f;
    }
}

// Works in two passes because routes can modulate the depth of other routes. The sums are added to
// mod, so the caller has to clear it first.
void Voice::evaluateModulation (const BlockParams& p, float* mod) const noexcept
{
    const RouteTable* table = p.routes;
    if (table == nullptr || table->count < 1)
        return;

    float sources[numModSources];
    for (int s = 0; s < numModSources; ++s)
        sources[s] = sourceValue (s, p);

    const int count = std::min ((int)table->count, numRouteSlots);
    float depthOffset[numRouteSlots] = {};
    float shaped[numRouteSlots];
    for (int r = 0; r < count; ++r)
    {
        const auto& route = table->entries[r];
        const int source = route.source;
        shaped[r] = source > 0 && source < numModSources
                        ? shapeRouteValue (sources[source], source, route.bipolar != 0, route.curve)
                        : 0.0f;
        // The offset belongs to a slot, not to a table row. For example, a shaped value of 0.5 at
        // depth 0.6 adds 0.3 to the target slot, turning a depth of 0.4 into 0.7. Depth routes use
        // their own unmodulated depth, so the order of entries does not matter and no loops arise.
        if (source > 0 && source < numModSources && route.muted == 0 && route.destination >= firstDepthDestination &&
            route.destination < numModDestinations && route.slot >= 0 && route.slot < numRouteSlots)
            depthOffset[route.destination - firstDepthDestination] += shaped[r] * p.depths[route.slot];
    }

    for (int r = 0; r < count; ++r)
    {
        const auto& route = table->entries[r];
        if (route.source <= 0 || route.source >= numModSources || route.muted != 0 || route.destination < 0 ||
            route.destination >= firstDepthDestination || route.slot < 0 || route.slot >= numRouteSlots)
            continue;
        const float depth = std::clamp (p.depths[route.slot] + depthOffset[route.slot], -1.0f, 1.0f);
        if (depth != 0.0f)
            mod[route.destination] += shaped[r] * depth;
    }
}

void Voice::modulateEnvelopes (const BlockParams& p, const float* mod) noexcept
{
    for (int k = 0; k < numEnvelopes; ++k)
    {
        // Each envelope owns four consecutive destinations from 54 on: attack, decay, sustain and
        // release. The last envelope thus uses 66 to 69.
        const float* m = mod + 54 + 4 * k;
        auto& e = env[k].params;
        // Copying the snapshot afresh each time stops the factors below from compounding. An
        // offset of 0.25 doubles a time, and 1 multiplies it by 16.
        e = p.env[k];
        e.attack *= std::pow (2.0f, 4.0f * m[0]);
        e.decay *= std::pow (2.0f, 4.0f * m[1]);
        e.sustain = std::clamp (e.sustain + m[2], 0.0f, 1.0f);
        e.release *= std::pow (2.0f, 4.0f * m[3]);
    }
}

float Voice::pitchEnvelope (const BlockParams& p, const float* mod) const noexcept
{
    const float amount = p.pitchEnv.amount + 48.0f * mod[80];
    // A decay of zero returns here too, as the elapsed time is then already past it.
    if (amount == 0.0f || pitchEnvTime >= p.pitchEnv.decay)
        return 0.0f;
    const double x = 1.0 - pitchEnvTime / std::max (p.pitchEnv.decay, 0.0001f);
    // Curve 0 falls in a straight line, so an amount of 12 is at 6 halfway through. Curve 1 uses
    // the seventh power and is down to about 0.09 by then.
    return amount * (float)std::pow (x, 1.0 + 6.0 * p.pitchEnv.curve);
}

void Voice::stepDrift() noexcept
{
    if (--driftCountdown <= 0)
    {
        // Picks a new target about every 0.09 s, some 136 steps at 48 kHz. The walk closes 2% of
        // the gap per step, so the pitch wanders without jumps.
        driftCountdown = 1 - (int)((float)(sampleRate * -0.03125) * 0.09f);
        driftTarget = (2.0f * randomUnit (driftRandom) - 1.0f) * 6.0f;
    }
    driftWalk += (driftTarget - driftWalk) * 0.02f;
}

void Voice::setGlideTarget (double target, double seconds, bool snap) noexcept
{
    chordGlideActive = false;
    chordSlot = false;
    if (!snap && seconds > 0.0)
        glideStartPitch = (float)glidePitch;
    glideTarget = target;
    if (snap || seconds <= 0.0)
    {
        glidePitch = target;
        glideStep = 0.0;
        glideTime = 0.0;
    }
    else
    {
        // The step covers 32 samples: 12 semitones in 0.5 s at 48 kHz take 750 steps of 0.016.
        glideStep = (target - glidePitch) / (seconds * sampleRate / 32.0);
        glideTime = seconds;
    }
}

// Expects one call per 32 samples. A chord glide takes priority over both the curved and the
// linear glide.
void Voice::stepGlide (int glideCurve) noexcept
{
    if (chordGlideActive)
    {
        chordGlideElapsed += 32.0 / sampleRate;
        const double u = chordGlideElapsed / chordGlideDuration;
        if (u >= 1.0)
        {
            chordGlideActive = false;
            glidePitch = glideTarget;
        }
        else
        {
            // Dividing by 1 - exp(-4) makes the curve arrive exactly at the target when u reaches
            // 1. Halfway through the time it has covered about 88% of the distance.
            glidePitch = chordGlideFrom + (glideTarget - chordGlideFrom) *
                                              (1.0 - std::exp (-4.0 * std::clamp (u, 0.0, 1.0))) /
                                              (1.0 - std::exp (-4.0));
        }
        return;
    }

    if (glideCurve == 1 && glideTime > 0.0 && std::abs (glideTarget - glidePitch) > 1.0e-9)
    {
        // About 1.8% of the interval remains after glideTime, and an exponential never quite
        // arrives, so the pitch snaps once it is within 0.001.
        glidePitch = glideTarget - (glideTarget - glidePitch) * std::exp (-128.0 / (glideTime * sampleRate));
        if (std::abs (glideTarget - glidePitch) < 0.001)
            glidePitch = glideTarget;
        glideStep = 0.0;
        return;
    }

    if (glideStep != 0.0)
    {
        const bool up = glideStep > 0.0;
        glidePitch += glideStep;
        // Repeated adding rarely lands exactly on the target, so the first step that reaches or
        // passes it is pinned there.
        if ((up && glidePitch >= glideTarget) || (!up && glidePitch <= glideTarget))
        {
            glidePitch = glideTarget;
            glideStep = 0.0;
        }
    }
}
} // namespace vesk
