#pragma once

#include "products/daskel/chain/LinearRamp.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel::dsp
{
// The compressor characters: the two automatic curves and the manual one.
enum Character : int
{
    characterFet = 0,
    characterOpto = 1,
    characterManual = 3
};

struct CompressorTimes
{
    int character = characterFet;
    double attack = 0.001, release = 0.12; // seconds
};

// One compressor's settings as the engine reads them (the stage's record).
struct CompressorSettings
{
    bool on = true;
    float amount = 0.35f;
    float speed = 0.7f;
    float blend = 1.0f;
    bool manual = false;
    float thresholdDb = -24.0f;
    float ratio = 4.0f;
    float kneeDb = 6.0f;
    float attackMs = 1.0f;
    float releaseMs = 120.0f;
    float sidechainHpHz = 100.0f;
};

// Automatic FET times for x in 0..1: 20 µs .. 0.8 ms attack, 50 ms .. 1.1 s release.
double autoAttackTime (int character, float x) noexcept;
double autoReleaseTime (int character, float x) noexcept;

// The character and times a compressor (0 FET, 1 Opto) runs with.
CompressorTimes compressorTimes (int index, const CompressorSettings& settings) noexcept;

// The static curve of a character: gain in dB (0 or below) for a level in dB.
float characterCurve (int character, float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept;

// The saturation drive that grows with the reduction r (positive dB).
float characterDrive (int character, float inputGainDb, float reductionDb) noexcept;

// What the engines share of their stage: rate, channels, revision and the activity poles.
struct CompressorContext
{
    double sampleRate = 48000.0;
    int channels = 2;
    int revision = 2;
    float activityRise = 0.0f, activityFall = 0.0f;
};

// One detector engine of a compressor: gain staging ramps, a side-chain
// high-pass, a detector in the gain domain (smoothing the reduction) or in
// the level domain (smoothing the level, two-speed release for Opto), the
// character's curve and its saturation.
class CompressorEngine
{
public:
    bool manual = false;
    bool gainDomain = true;
    int character = characterFet;
    double sampleRate = 48000.0;

    // Level domain.
    float smoothedLevel = -100.0f, fastLevel = -100.0f, slowLevel = -100.0f;
    float memory = 0.0f;
    float fastReleasePole = 0.0f, slowReleasePole = 0.0f;
    float pole008 = 0.0f, pole04 = 0.0f, pole05 = 0.0f, pole6 = 0.0f;
    // Gain domain.
    float held = 0.0f, smoothed = 0.0f;
    // Both.
    float activity = 0.0f, attackPole = 0.0f, releasePole = 0.0f;
    float lastGain = 0.0f;

    std::array<Biquad, 2> sidechain;
    LinearRamp inputGainDb, outputGainDb, sidechainGainDb, thresholdDb, ratio, kneeDb;

    void reset (const CompressorContext& context) noexcept;
    void setTargets (int index, const CompressorSettings& settings, int rampLength, bool instant) noexcept;
    void updateCoefficients (const CompressorContext& context, int index, const CompressorSettings& settings) noexcept;

    bool rampsMoving() const noexcept;

    // Both channels' samples through the engine (x1 ignored with one channel);
    // returns the gain in dB.
    float step (const CompressorContext& context, bool sidechainOn, float x0, float x1, float& y0, float& y1) noexcept;

    float gainDomainStep (const CompressorContext& context, bool sidechainOn, float x0, float x1,
                          float detectorGain) noexcept;
    float levelDomainStep (const CompressorContext& context, bool sidechainOn, float x0, float x1,
                           float detectorGain) noexcept;

private:
    float levelDb (const CompressorContext& context, bool sidechainOn, float x0, float x1, float detectorGain) noexcept;
    void refreshGains() noexcept;

    float inGain = 1.0f, outGain = 1.0f, scGain = 1.0f;
    bool gainsStale = true;
};
} // namespace daskel::dsp
