#pragma once

#include "products/vesk/engine/Voice.h"

#include <cstdint>

namespace vesk
{
// The engine's 64 voices and the note state they share: allocation with a
// polyphony limit and two stealing rules, voice starts, the held notes,
// pedals, wheels and MPE state the note events keep. Audio thread only.
class VoiceBank
{
public:
    static constexpr int numVoices = 64;
    static constexpr int maxHeld = 32;

    Voice voices[numVoices];

    int heldNotes[maxHeld] = {};
    int heldCount = 0;
    bool sustainDown = false;
    float bendSemitones = 0.0f;
    float pitchWheel = 0.0f;
    float modWheel = 0.0f;
    float channelPressure = 0.0f;
    int rpnMsb = -1, rpnLsb = -1;
    bool mpeConfigured = false;
    std::uint64_t noteCounter = 0;
    std::uint64_t seedWord = 1;
    double lastNote = 60.0;
    bool hasLastNote = false;
    std::uint64_t releaseTime[numVoices] = {};
    double releasedNote[numVoices] = {};
    std::uint64_t sampleCounter = 0;
    double sampleRate = 48000.0;

    // Chord glide: the previous chord's pitches and voices, the chord being
    // collected, and the notes added while its window is open.
    static constexpr int maxChord = 32;
    double sourcePitch[maxChord] = {};
    int sourceVoice[maxChord] = {};
    bool sourceUsed[maxChord] = {};
    bool sourceSustainHeld[maxChord] = {};
    int sourceCount = 0;
    bool sourcesSounding = false;
    int pendingNote[maxChord] = {}, pendingChannel[maxChord] = {};
    float pendingVelocity[maxChord] = {};
    int pendingSource[maxChord] = {};
    double pendingStartPitch[maxChord] = {};
    int pendingCount = 0;
    bool pendingFlag = false;
    bool pendingModern = true;
    VoiceSetup savedSetup;
    int lateNote[maxChord] = {};
    double latePitch[maxChord] = {};
    int lateCount = 0;
    std::uint64_t chordStartTime = 0;
    double savedLastNote = 60.0;
    bool savedHasLastNote = false;
    double chordGlideTime = 0.005;
    std::uint8_t noteOffSkip[128] = {};
    double chordCost[maxChord + 1][maxChord + 1] = {}; // the chord match's table
    int chordBack[maxChord + 1][maxChord + 1] = {};

    // Every voice silent at once; held notes, pedals, bend and last note cleared.
    void resetAll() noexcept;

    // Renders every active voice for n samples (after copying the bank's
    // controller state into the snapshot).
    void render (float* left, float* right, int n, BlockParams& params) noexcept;

    // The voice for a new note: a free one within the polyphony, else a victim.
    int allocate (const VoiceSetup& setup) noexcept;

    // A poly note-on gliding from a pitch (when given and glide is not legato-only).
    int noteOnGliding (int note, float velocity, int channel, const VoiceSetup& setup, const BlockParams& params,
                       double fromPitch, bool hasFrom) noexcept;

    // One MIDI event of the note stream, at the bank's current position.
    // `params.samplePosition` is the event's own position.
    void handleEvent (const std::uint8_t* data, int size, const VoiceSetup& setup, const BlockParams& params) noexcept;

    // Glide seconds for an interval under a setup (Time or Rate).
    static double glideSeconds (const VoiceSetup& setup, double interval) noexcept;

    // Chord glide: starts the pending chord's notes from the previous chord.
    void flushPendingChord (const BlockParams& params) noexcept;
    // A note arriving while a chord's window is open.
    void addChordNote (int note, float velocity, int channel, const VoiceSetup& setup,
                       const BlockParams& params) noexcept;
    // Pairs the pending notes with source pitches (pendingSource, pendingStartPitch).
    void matchChordPitches() noexcept;
    void startChordVoice (int voice, int note, float velocity, int channel, double startPitch, bool legato,
                          double glideTime, const BlockParams& params) noexcept;
    void startChordVoiceLegacy (int voice, int note, float velocity, int channel, double startPitch, bool legato,
                                const VoiceSetup& setup, const BlockParams& params) noexcept;
    // The source slot's voice when it may be retargeted, else -1.
    int releasedChordVoice (int slot) const noexcept;

private:
    bool availableForChords (int v) const noexcept
    {
        return voices[v].isActive() && !voices[v].stolen && !voices[v].driveTail;
    }
    bool releasing (int v) const noexcept { return voices[v].env[0].stage == VoiceEnvelope::releaseStage; }
    void flushLegacyChord (const BlockParams& params) noexcept;
    void beginLegacyChord() noexcept;
    void sortSources (int (&voiceOf)[maxChord], double (&pitchOf)[maxChord], int count) noexcept;
    void ownersOfSources (int (&owner)[maxChord]) noexcept;
    bool chordNoteOn (int note, float velocity, int channel, const VoiceSetup& setup,
                      const BlockParams& params) noexcept;
    void noteOn (int note, float velocity, int channel, const VoiceSetup& setup, const BlockParams& params) noexcept;
    void noteOff (int note, float velocity, const VoiceSetup& setup, const BlockParams& params) noexcept;
    void controller (int number, int value, int channel, bool perNote) noexcept;
    void cut (Voice& v) noexcept { v.hardReset(); }
};
} // namespace vesk
