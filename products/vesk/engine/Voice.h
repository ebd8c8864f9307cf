#pragma once

#include "products/vesk/engine/BlockParams.h"
#include "products/vesk/engine/DriveStage.h"
#include "products/vesk/engine/Modulation.h"
#include "products/vesk/engine/Oscillators.h"
#include "products/vesk/engine/VoiceFilter.h"

#include <cstdint>

namespace vesk
{
// One sounding note: three oscillators, sub and noise, two filters, drive,
// four envelopes, four LFOs and its own random sources. Lives inside the
// voice bank; renders in sub-blocks of at most 32 samples.
class Voice
{
public:
    static constexpr int subBlock = 32;

    double sampleRate = 48000.0;
    WavetableOscillator wavetableState[numOscillators];
    AnalogOscillator analogState[numOscillators];
    SampleOscillator sampleState[numOscillators];
    SubOscillator sub;
    NoiseSource noise;
    VoiceFilter filter[numFilters];
    VoiceEnvelope env[numEnvelopes];
    LfoState lfo[numLfos];
    float noteRandom = 0.0f;
    std::uint64_t driftRandom = 1;
    float driftNoteOffset = 0.0f;
    float driftWalk = 0.0f, driftTarget = 0.0f;
    int driftCountdown = 0;
    float filterFmMultiplier[numFilters] = { 1.0f, 1.0f };
    DriveStage drive;
    double pitchEnvTime = 1.0e9, lfoFadeTime = 1.0e9;
    bool stolen = false;
    bool driveTail = false;
    int startNumber = 0;
    std::uint8_t keyNumber = 0;
    bool chordSlot = false;
    bool retriggered = false;
    float shownPitch = 60.0f;
    float glideStartPitch = 60.0f;
    float ampGain = 1.0f;
    float peak = 0.0f;
    double preDriveEnergy = 0.0, postDriveEnergy = 0.0;
    int tailSamples = 0;
    float fadeGain = 1.0f, fadeStep = 0.0f;
    double glideTime = 0.0;
    bool chordGlideActive = false;
    double chordGlideFrom = 60.0, chordGlideElapsed = 0.0, chordGlideDuration = 1.0;
    int note = -1;
    int channel = 1;
    float velocity = 0.8f;
    float releaseVelocity = 0.5f;
    float polyPressure = 0.0f, mpePressure = 0.0f, mpeSlide = 0.0f, mpeLift = 0.0f;
    float mpeBend = 0.0f;
    std::uint64_t startSerial = 0;
    bool sustainHeld = false, sostenutoHeld = false;
    float smoothCutoff[numFilters] = { -1.0f, -1.0f }, smoothResonance[numFilters] = { -1.0f, -1.0f };
    double glidePitch = 60.0, glideTarget = 60.0, glideStep = 0.0;

    // Sizes the filters, sets the rate and points every table at the built-in shapes.
    void prepare (double rate, const Wavetable* initialTable, const BuiltInShapes& shapes);

    bool isActive() const noexcept { return env[0].stage != VoiceEnvelope::idle || driveTail; }
    bool isSounding() const noexcept { return isActive(); }
    bool isPlaying() const noexcept
    {
        return isSounding() && !stolen && !driveTail && env[0].stage != VoiceEnvelope::releaseStage;
    }

    // Starts (or restarts) the voice on a note.
    void start (int newNote, float newVelocity, std::uint64_t serial, int voiceIndex, std::uint64_t seedWord,
                bool retrigger, const BlockParams& params, int midiChannel, bool legatoContinue) noexcept;

    // Releases every envelope that is not idle, with this release velocity.
    void releaseNote (float velocity) noexcept;

    // Cut at once: envelopes idle, no note, no fade.
    void hardReset() noexcept;

    // Adds the voice into both outputs.
    void render (float* left, float* right, int numSamples, const BlockParams& params) noexcept;

    // Adds every route's contribution into the 129 destination sums.
    void evaluateModulation (const BlockParams& params, float* mod) const noexcept;

    // The value of one modulation source for this voice.
    float sourceValue (int source, const BlockParams& params) const noexcept;

    void setGlideTarget (double target, double seconds, bool snap) noexcept;
    void stepGlide (int glideCurve) noexcept;

    // The glide state set to a pitch with nothing moving.
    void resetGlide (double pitch) noexcept
    {
        glidePitch = glideTarget = pitch;
        glideStep = 0.0;
        glideTime = 0.0;
        chordGlideActive = false;
        chordSlot = false;
    }

private:
    void stepDrift() noexcept;
    void modulateEnvelopes (const BlockParams& params, const float* mod) noexcept;
    float pitchEnvelope (const BlockParams& params, const float* mod) const noexcept;
    void renderOscillators (const BlockParams& params, const float* mod, double pitch, float pulseDrift, int n,
                            float (&left)[numOscillators][subBlock], float (&right)[numOscillators][subBlock],
                            float (&mono)[numOscillators][subBlock], bool (&rendered)[numOscillators]) noexcept;
    bool finishSubBlock (bool driveOn) noexcept;
};
} // namespace vesk
