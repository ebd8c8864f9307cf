/*
 * Decodes one raw MIDI message at a time and turns it into voice changes. handleEvent first
 * settles a chord that is still being collected, then routes by status to noteOn, noteOff,
 * controller or straight to fields of the matching voices. Note-ons and note-offs share heldNotes,
 * kept in the order the keys went down, which lets the mono modes fall back to an earlier key. In
 * poly with chord glide, chordNoteOn may park notes in the pending arrays, where they wait for
 * flushPendingChord.
 */
#include "products/vesk/engine/Tuning.h"
#include "products/vesk/engine/VoiceBank.h"

#include <algorithm>

// MIDI events of the note stream: note-on and note-off in the three voice
// modes, glide, pedals, bend, pressure, controllers and MPE per-note control.

namespace vesk
{
namespace
{
// Values of voiceMode; any other value takes the polyphonic path.
constexpr int kMono = 1;
constexpr int kLegato = 2;
} // namespace

void VoiceBank::handleEvent (const std::uint8_t* data, int size, const VoiceSetup& setup,
                             const BlockParams& params) noexcept
{
    if (data == nullptr || size < 1)
        return;

    const int status = data[0];
    // The first byte must be a status byte, so a message relying on running status is ignored.
    if (status < 0x80)
        return;
    const int type = status & 0xF0;

    // A pending chord is started before anything but a further note-on, except
    // that a modern chord ignores note-offs of keys it does not hold.
    const bool noteOnEvent = type == 0x90 && size > 2 && (data[2] & 0x7F) > 0;
    if (pendingFlag && !noteOnEvent)
    {
        const bool noteOff = type == 0x80 || type == 0x90;
        const int key = size > 1 ? data[1] & 0x7F : -1;
        const bool pendingKey = std::find (pendingNote, pendingNote + pendingCount, key) != pendingNote + pendingCount;
        // With 60 and 64 pending in a modern chord, a note-off for 62 leaves the chord waiting,
        // while one for 64 starts the chord first and is handled after it.
        if (!(pendingModern && noteOff && (!pendingKey || pendingCount == 0)))
            flushPendingChord (params);
    }
    const int channel = status < 0xF0 ? (status & 0x0F) + 1 : 0;
    // Channel 1 and system messages (channel 0) are never per-note. Mode 1 forces per-note
    // control, mode 0 waits for mpeConfigured, and any other mode turns it off.
    const bool perNote = channel >= 2 && (setup.mpeMode == 1 || (setup.mpeMode == 0 && mpeConfigured));
    const int d1 = size > 1 ? data[1] & 0x7F : 0;
    const int d2 = size > 2 ? data[2] & 0x7F : 0;

    const auto forSoundingOn = [this, channel] (auto&& apply)
    {
        for (auto& v : voices)
            if (v.isSounding() && v.channel == channel)
                apply (v);
    };

    switch (type)
    {
    case 0x90:
        if (d2 > 0)
            noteOn (d1, (float)d2 / 127.0f, channel, setup, params);
        else
            noteOff (d1, 0.0f, setup, params);
        break;
    case 0x80:
        noteOff (d1, (float)d2 / 127.0f, setup, params);
        break;
    case 0xB0:
        // Per-note slide maps 0 to -1 and 127 to 1. Without per-note control, 74 goes to
        // controller, which ignores it.
        if (d1 == 74 && perNote)
            forSoundingOn ([d2] (Voice& v) { v.mpeSlide = (float)d2 / 63.5f - 1.0f; });
        else
            controller (d1, d2, channel, perNote);
        break;
    case 0xD0:
        if (perNote)
            forSoundingOn ([d1] (Voice& v) { v.mpePressure = (float)d1 / 127.0f; });
        else
            channelPressure = (float)d1 / 127.0f;
        break;
    case 0xA0:
        for (auto& v : voices)
            if (v.isSounding() && v.note == d1)
                v.polyPressure = (float)d2 / 127.0f;
        break;
    case 0xE0:
    {
        // The low seven bits come first: bytes 0, 64 give 0, bytes 0, 0 give -1, and bytes 127,
        // 127 give 8191 / 8192, just under 1.
        const float bend = (float)(d2 * 128 + d1 - 8192) / 8192.0f;
        if (perNote)
        {
            // Per-note bend has a fixed range of 48 semitones; setup.bendRange applies only to the
            // shared wheel below.
            forSoundingOn ([bend] (Voice& v) { v.mpeBend = 48.0f * bend; });
        }
        else
        {
            pitchWheel = bend;
            bendSemitones = bend * setup.bendRange;
        }
        break;
    }
    default:
        break;
    }
}

void VoiceBank::controller (int number, int value, int, bool) noexcept
{
    switch (number)
    {
    case 101:
        rpnMsb = value;
        break;
    case 100:
        rpnLsb = value;
        break;
    // Data entry acts on the parameter last selected through 101 and 100, so those two must arrive
    // first.
    case 6:
        if (rpnMsb == 0 && rpnLsb == 6 && value > 0)
            mpeConfigured = true;
        break;
    case 1:
        modWheel = (float)value / 127.0f;
        break;
    case 64:
        sustainDown = value >= 64;
        // The pedal carries no release velocity, so the voices it was holding are released at a
        // fixed 0.5.
        if (!sustainDown)
            for (auto& v : voices)
                if (v.sustainHeld)
                    v.releaseNote (0.5f);
        break;
    case 66:
        if (value >= 64)
        {
            for (auto& v : voices)
                if (v.isPlaying())
                    v.sostenutoHeld = true;
        }
        else
        {
            for (auto& v : voices)
            {
                if (!v.sostenutoHeld)
                    continue;
                v.sostenutoHeld = false;
                const bool stillHeld = std::find (heldNotes, heldNotes + heldCount, v.note) != heldNotes + heldCount;
                if (!stillHeld && !sustainDown)
                    v.releaseNote (0.5f);
            }
        }
        break;
    case 120:
    case 123:
        resetAll();
        break;
    default:
        break;
    }
}

void VoiceBank::noteOn (int note, float velocity, int channel, const VoiceSetup& setup,
                        const BlockParams& params) noexcept
{
    // A key the tuning leaves out returns before it reaches heldNotes, so a mono voice can't fall
    // back to it later.
    if (params.tuning != nullptr && !params.tuning->playsKey (params.keyTable, std::min (note, 127)))
        return;
    // New keys go on the end. When the list is full the note still plays, but it is not remembered
    // as held.
    if (heldCount < maxHeld)
        heldNotes[heldCount++] = note;

    if (setup.voiceMode == kMono || setup.voiceMode == kLegato)
    {
        auto& v = voices[0];
        const bool playing = v.isPlaying();
        const bool retrigger = setup.voiceMode == kMono || !playing;
        // Read before resetGlide and start, so the glide distance is measured from the pitch the
        // voice had on entry. With no earlier note the source is the note itself and the distance
        // is 0.
        const double source = playing || hasLastNote ? v.glidePitch : (double)note;
        if (v.env[0].stage == VoiceEnvelope::idle || v.driveTail)
            v.resetGlide (note);
        ++noteCounter;
        v.start (note, velocity, noteCounter, 0, seedWord, retrigger, params, channel, false);
        // With glideLegato on, a note that starts from silence takes a glide time of 0; only
        // overlapping notes glide.
        if (playing || !setup.glideLegato)
            v.setGlideTarget (note, glideSeconds (setup, note - source), false);
        else
            v.setGlideTarget (note, 0.0, true);
        lastNote = note;
        hasLastNote = true;
        return;
    }

    // A true result means chordNoteOn has dealt with the note and with lastNote, so nothing more
    // may start here.
    if (setup.chordGlide && setup.glideTime > 0.0f && chordNoteOn (note, velocity, channel, setup, params))
        return;

    noteOnGliding (note, velocity, channel, setup, params, lastNote, hasLastNote);
    lastNote = note;
    hasLastNote = true;
}

// Poly with chord glide: collects the notes that arrive together; false when
// the note is to start as a plain poly note.
bool VoiceBank::chordNoteOn (int note, float velocity, int channel, const VoiceSetup& setup,
                             const BlockParams& params) noexcept
{
    if (pendingFlag)
    {
        if (pendingCount < maxChord)
        {
            pendingNote[pendingCount] = note;
            pendingChannel[pendingCount] = channel;
            pendingVelocity[pendingCount++] = velocity;
        }
        return true;
    }

    // chordStartTime is stored as sampleCounter + 1, which leaves 0 free to mean that no chord has
    // begun. The window is 30 ms, or 1440 samples at 48 kHz.
    const std::uint64_t sinceStart = sampleCounter + 1 - chordStartTime;
    const bool windowOpen = chordStartTime != 0 && sinceStart <= (std::uint64_t) (0.03 * sampleRate);
    if (windowOpen)
    {
        // The chord has already been flushed but its window is still open, so a late note joins
        // the existing glide sources if there are any.
        if (sourceCount > 0)
            addChordNote (note, velocity, channel, setup, params);
        else if (setup.modernChordGlide)
            noteOnGliding (note, velocity, channel, setup, params, lastNote, hasLastNote);
        else
            return false;
        lastNote = note;
        hasLastNote = true;
        return true;
    }

    chordStartTime = sampleCounter + 1;
    lateCount = 0;
    pendingCount = 0;
    if (setup.modernChordGlide)
    {
        sourceCount = 0; // the sources are collected when the chord is flushed
        // Saved now because lastNote is overwritten with the chord's first note below.
        savedLastNote = lastNote;
        savedHasLastNote = hasLastNote;
    }
    else
    {
        beginLegacyChord();
        // With nothing to glide from, the note starts plainly. chordStartTime stays set, so
        // further notes inside the window take the plain path too while sourceCount is 0.
        if (sourceCount == 0)
            return false;
    }
    pendingNote[0] = note;
    pendingChannel[0] = channel;
    pendingVelocity[0] = velocity;
    pendingCount = 1;
    pendingFlag = true;
    pendingModern = setup.modernChordGlide;
    // flushPendingChord is given only the block parameters, so the first note's setup is kept for
    // it.
    savedSetup = setup;
    lastNote = note;
    hasLastNote = true;
    return true;
}

void VoiceBank::noteOff (int note, float velocity, const VoiceSetup& setup, const BlockParams& params) noexcept
{
    if (auto* found = std::find (heldNotes, heldNotes + heldCount, note); found != heldNotes + heldCount)
    {
        // Closing the gap keeps the press order. If a key is listed twice, only its oldest entry
        // goes.
        std::copy (found + 1, heldNotes + heldCount, found);
        --heldCount;
    }

    if (setup.voiceMode == kMono || setup.voiceMode == kLegato)
    {
        auto& v = voices[0];
        // Releasing a key that isn't the sounding one only shortens heldNotes.
        if (v.note != note)
            return;
        if (heldCount > 0)
        {
            // Returns to the newest key still down: with 60, 64 and 67 held, releasing 67 glides
            // to 64 over a distance of -3. Velocity is fixed at 0.8, and only mono mode
            // retriggers.
            const int target = heldNotes[heldCount - 1];
            const double current = v.glidePitch;
            ++noteCounter;
            v.start (target, 0.8f, noteCounter, 0, seedWord, setup.voiceMode == kMono, params, 1, false);
            v.setGlideTarget (target, glideSeconds (setup, target - current), false);
        }
        else if (sustainDown)
        {
            v.sustainHeld = true;
        }
        else
        {
            v.releaseNote (velocity);
        }
        return;
    }

    // Each count swallows one note-off and leaves voices on the same key alone; heldNotes has
    // already dropped the key by this point.
    if (note >= 0 && note < 128 && noteOffSkip[note] > 0)
    {
        --noteOffSkip[note]; // a held chord voice was retargeted away from this key
        return;
    }

    for (int i = 0; i < numVoices; ++i)
    {
        auto& v = voices[i];
        if (!v.isPlaying() || v.note != note || v.sostenutoHeld)
            continue;
        if (sustainDown)
        {
            v.sustainHeld = true;
            // Under the sustain pedal, only modern chord glide records the key's release time;
            // otherwise it is recorded when the voice is really released.
            if (!setup.modernChordGlide)
                continue;
        }
        else
        {
            v.releaseNote (velocity);
        }
        releaseTime[i] = sampleCounter + 1;
        releasedNote[i] = note;
    }
}
} // namespace vesk
