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

private:
    void noteOn (int note, float velocity, int channel, const VoiceSetup& setup, const BlockParams& params) noexcept;
    void noteOff (int note, float velocity, const VoiceSetup& setup, const BlockParams& params) noexcept;
    void controller (int number, int value, int channel, bool perNote) noexcept;
    void cut (Voice& v) noexcept { v.hardReset(); }
};
} // namespace vesk
