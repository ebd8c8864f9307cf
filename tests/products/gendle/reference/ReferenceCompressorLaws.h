#pragma once

namespace gendleref
{
// The compressor's fixed laws: per-mode time maps, the soft-knee gain
// computer, each mode's static curve, the colour stage and the auto make-up.
// Pure functions, shared by the engine and the editor's time readouts.

enum CompressorMode : int
{
    modeFet = 0,
    modeOpto = 1,
    modeTube = 2,
    modeClean = 3
};

// FET ratio choice indices: 4:1, 8:1, 12:1, 20:1, then every button in.
enum FetRatio : int
{
    fetRatio4 = 0,
    fetRatio8 = 1,
    fetRatio12 = 2,
    fetRatio20 = 3,
    fetRatioAll = 4
};

// Seconds for an attack or release amount (0..1, clamped) in a mode.
float attackSeconds (int mode, float amount, int fetRatio) noexcept;
float releaseSeconds (int mode, float amount, int fetRatio) noexcept;

// Gain change in dB (0 or negative) for an overshoot above threshold.
float softKneeGainDb (float overshootDb, float ratio, float kneeDb) noexcept;

namespace laws
{
// What one block fixes of a mode's static curve.
struct StaticCurve
{
    int mode = modeClean;
    int fetRatio = fetRatio4;
    float threshold = -18.0f;
    float ratio = 4.0f;
    float knee = 6.0f;

    // The gain computer output in dB for a detector level in dB.
    float gainDb (float levelDb) const noexcept;
};

// The output colour of a mode: y turned by the drive that the gain
// reduction (positive dB) and, for FET, the input gain set.
float colour (float y, int mode, bool fetAll, float inputDb, float reductionDb) noexcept;

// Make-up gain in dB for auto gain; 0 when off or outside TUBE and CLEAN.
float autoMakeupDb (int mode, bool autoGain, float threshold, float ratio, bool legacyState) noexcept;

// exp(-1 / (t * rate)) in double, 0 for t <= 0: the one-pole coefficient of a time.
float timeCoefficient (double seconds, double sampleRate) noexcept;
} // namespace laws
} // namespace gendleref
