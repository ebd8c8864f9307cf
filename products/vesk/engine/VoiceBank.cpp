/*
 * Hands out voices for new notes, starts them with an optional glide and mixes the active ones
 * into the output. A note-on asks allocate for a slot, places the glide's starting pitch there,
 * starts the voice under a fresh serial number and then aims the glide at the note. Those serials
 * let allocation pass over the newest note when it has to steal. Rendering first starts a waiting
 * chord, then copies the controller state into the block snapshot that the voices read.
 */
#include "products/vesk/engine/VoiceBank.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
// noteCounter is left running, so notes started afterwards still get higher serials than earlier
// ones.
void VoiceBank::resetAll() noexcept
{
    for (auto& v : voices)
        v.hardReset();
    std::fill (std::begin (releaseTime), std::end (releaseTime), 0);
    sampleCounter = 0;
    chordStartTime = 0;
    pendingCount = lateCount = sourceCount = 0;
    pendingFlag = false;
    sourcesSounding = false;
    std::fill (std::begin (noteOffSkip), std::end (noteOffSkip), (std::uint8_t)0);
    heldCount = 0;
    sustainDown = false;
    bendSemitones = 0.0f;
    hasLastNote = false;
    lastNote = 60.0;
}

void VoiceBank::render (float* left, float* right, int n, BlockParams& params) noexcept
{
    if (pendingFlag)
        flushPendingChord (params);
    params.bendSemitones = bendSemitones;
    params.pitchWheel = pitchWheel;
    params.modWheel = modWheel;
    params.channelPressure = channelPressure;
    params.heldCount = heldCount;
    for (auto& v : voices)
        if (v.isActive())
            v.render (left, right, n, params);
    // A negative n would wrap to a huge unsigned value, so the clock adds zero instead.
    sampleCounter += (std::uint64_t)std::max (n, 0);
}

int VoiceBank::allocate (const VoiceSetup& setup) noexcept
{
    const int limit = setup.polyphony <= 0 ? 1 : std::min (setup.polyphony, numVoices);
    const auto level = [this] (int i) { return voices[i].env[0].level; };

    // The quietest of the candidates, ties to the lowest index; -1 when none.
    const auto quietest = [&] (int count, auto&& candidate)
    {
        int victim = -1;
        for (int i = 0; i < count; ++i)
            if (candidate (i) && (victim < 0 || level (i) < level (victim)))
                victim = i;
        return victim;
    };

    // Looks only at the first limit slots: a free one wins, then the quietest that is stolen, in
    // its drive tail or releasing, then the quietest apart from the newest note. With a limit of 1
    // and a held note, both searches find nobody and slot 0 is taken. The victim is cut without a
    // fade.
    if (!setup.modernAllocation)
    {
        for (int i = 0; i < limit; ++i)
            if (!voices[i].isActive())
                return i;
        int victim = quietest (limit,
                               [&] (int i)
                               {
                                   const auto& v = voices[i];
                                   return v.isActive() &&
                                          (v.stolen || v.driveTail || v.env[0].stage == VoiceEnvelope::releaseStage);
                               });
        if (victim < 0)
        {
            std::uint64_t newest = 0;
            for (int i = 0; i < limit; ++i)
                newest = std::max (newest, voices[i].startSerial);
            victim = quietest (limit, [&] (int i) { return voices[i].isActive() && voices[i].startSerial != newest; });
        }
        victim = std::max (victim, 0);
        cut (voices[victim]);
        return victim;
    }

    // Stolen and drive-tail voices still occupy slots but do not count towards the polyphony.
    const auto held = [this] (int i)
    {
        const auto& v = voices[i];
        return v.isActive() && !v.stolen && !v.driveTail;
    };
    int busy = 0, free = -1;
    for (int i = 0; i < numVoices; ++i)
    {
        busy += held (i) ? 1 : 0;
        if (free < 0 && !voices[i].isActive())
            free = i;
    }
    if (free >= 0 && busy < limit)
        return free;

    int victim =
        quietest (numVoices, [&] (int i) { return held (i) && voices[i].env[0].stage == VoiceEnvelope::releaseStage; });
    if (victim < 0)
    {
        std::uint64_t newest = 0;
        for (int i = 0; i < numVoices; ++i)
            if (held (i))
                newest = std::max (newest, voices[i].startSerial);
        victim = quietest (numVoices, [&] (int i) { return held (i) && voices[i].startSerial != newest; });
    }
    victim = std::max (victim, 0);
    releaseTime[victim] = 0;

    // A spare slot takes the new note while the victim is marked to fade. The step is 1/240 at 48
    // kHz, which spans the full gain in 5 ms.
    if (free >= 0)
    {
        auto& v = voices[victim];
        v.stolen = true;
        v.fadeGain = 1.0f;
        v.fadeStep = (float)(1.0 / (sampleRate * 0.005));
        return free;
    }
    cut (voices[victim]);
    return victim;
}

double VoiceBank::glideSeconds (const VoiceSetup& setup, double interval) noexcept
{
    if (setup.glideTime <= 0.0f)
        return 0.0;
    // Mode 1 reads the time as seconds per octave: 7 semitones at 0.6 give 0.35 s. Other modes use
    // the same time for every interval.
    return setup.glideMode == 1 ? std::abs (interval) * setup.glideTime / 12.0 : (double)setup.glideTime;
}

int VoiceBank::noteOnGliding (int note, float velocity, int channel, const VoiceSetup& setup, const BlockParams& params,
                              double fromPitch, bool hasFrom) noexcept
{
    const int index = allocate (setup);
    releaseTime[index] = 0;
    const bool glide = hasFrom && !setup.glideLegato;
    auto& v = voices[index];
    // This has to precede setGlideTarget, which works out its step from the current glidePitch.
    v.resetGlide (glide ? fromPitch : (double)note);
    ++noteCounter;
    v.start (note, velocity, noteCounter, index, seedWord, true, params, channel, false);
    v.setGlideTarget (note, glide ? glideSeconds (setup, note - fromPitch) : 0.0, !glide);
    return index;
}
} // namespace vesk
