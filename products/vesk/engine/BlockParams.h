#pragma once

#include "products/vesk/engine/RouteTable.h"
#include "products/vesk/engine/VoiceFilter.h"

#include <cstdint>

namespace vesk
{
struct Wavetable;
struct SampleData;
struct KeyTable;
class Tuning;

constexpr int numOscillators = 3;
constexpr int numFilters = 2;
constexpr int numEnvelopes = 4;
constexpr int numLfos = 4;
constexpr int numMacros = 4;
constexpr int numEffects = 9;

struct OscillatorParams
{
    bool on = false;
    int engine = 0; // 0 Wavetable, 1 Analog, 2 Sample
    float level = 0.75f, pan = 0.0f;
    float pitchOffset = 0.0f; // semitones: Oct × 12 + Semi + Fine × 0.01
    int retrigger = 0;        // 0 Free, 1 Retrig, 2 Random
    int unisonCount = 1;
    float unisonDetune = 12.0f;
    int unisonCurve = 0;
    float unisonSpread = 0.6f, unisonBlend = 0.7f;
    int unisonSpreadMode = 0, unisonStack = 0;
    float tablePosition = 0.0f, phase = 0.0f;
    int warpMode = 0;
    float warpAmount = 0.0f;
    bool syncOn = false;
    float analogShape = 0.66f, analogPulseWidth = 0.5f, analogSync = 0.0f;
    float sampleStart = 0.0f;
    bool sampleReverse = false;
    int sampleLoop = 0;
    float sampleCrossfade = 0.1f;
    int fmSource = 0; // 0 None, 1..3 Osc 1..3
    float fmAmount = 0.0f;
    bool ringOn = false;
    int route = 0; // 0 Filter 1, 1 Filter 2, 2 Both, 3 Direct
    const Wavetable* table = nullptr;
    const SampleData* sample = nullptr;
};

struct SubNoiseParams
{
    bool subOn = false;
    float subLevel = 0.6f;
    int subWave = 0;
    int subOctaves = 1;
    bool noiseOn = false;
    float noiseLevel = 0.4f, noiseColour = 0.0f;
    int noiseFilterType = 0;
    float noiseFilterFrequency = 20000.0f;
    bool noiseKeytrack = false;
};

// Same field order as the envelope's own parameter block, so it copies whole.
struct EnvelopeParams
{
    float delay = 0.0f, attack = 0.005f, hold = 0.0f, decay = 0.6f, sustain = 0.75f, release = 0.12f;
    float attackCurve = 0.0f, decayCurve = 0.0f, releaseCurve = 0.0f;
    bool loop = false;
};

struct LfoParams
{
    float rateHz = 2.0f;
    bool sync = false;
    int rateSync = 8;
    float phase = 0.0f;
    int shape = 0; // 0 Sine, 1 Triangle, 2 Saw, 3 Square, 4 S&H, 5 Custom
    bool oneShot = false, perVoice = true;
    float smooth = 0.0f, stereoPhase = 0.0f;
    float smoothing = -1.0f; // precomputed coefficient, or -1 for the unscaled rule
};

struct DriveParams
{
    bool on = false;
    int type = 0;
    float drive = 12.0f, bias = 0.0f, tone = 0.0f, lowKeep = 0.0f, mix = 1.0f, outputGain = 0.0f;
};

struct PitchEnvelopeParams
{
    float amount = 0.0f, decay = 0.04f, curve = 0.6f;
    bool legato = false;
};

// Everything a voice reads for one block, built on the audio thread's stack.
struct BlockParams
{
    OscillatorParams osc[numOscillators];
    SubNoiseParams subNoise;
    FilterSettings filter[numFilters];
    int filterRouting = 0; // 0 Serial, 1 Parallel, 2 Split
    float filterBalance = 0.0f;
    EnvelopeParams env[numEnvelopes];
    float envVelocity[numEnvelopes] = { 0.35f, 0.0f, 0.0f, 0.0f };
    LfoParams lfo[numLfos];

    std::uint64_t samplePosition = 0;
    float drift = 0.1f, driftVariance = 0.15f, masterTune = 0.0f;
    float bendSemitones = 0.0f; // from the bank
    double tempo = 120.0;
    int quality = 1;
    const RouteTable* routes = nullptr;
    float depths[numRouteSlots] = {};
    float macros[numMacros] = {};
    float chaos = 0.0f;
    float modWheel = 0.0f, pitchWheel = 0.0f, channelPressure = 0.0f; // from the bank
    int heldCount = 0;                                                // from the bank
    const Tuning* tuning = nullptr;
    const KeyTable* keyTable = nullptr; // the tuning's table for this block, or none

    DriveParams drive;
    PitchEnvelopeParams pitchEnv;

    int glideCurve = 0; // 0 Linear, 1 Exponential
    bool monoClean = false;
    bool legacy10 = false;
    float lfoFade[numLfos] = {};
};

// The voice setup every note event reads.
struct VoiceSetup
{
    int polyphony = 16;
    int voiceMode = 0; // 0 Poly, 1 Mono, 2 Legato
    float glideTime = 0.0f;
    int glideMode = 0; // 0 Time, 1 Rate
    bool glideLegato = true;
    float bendRange = 2.0f;
    int mpeMode = 0; // 0 Auto, 1 On, 2 Off
    bool chordGlide = false;
    bool modernAllocation = true;
    bool modernChordGlide = true;
};
} // namespace vesk
