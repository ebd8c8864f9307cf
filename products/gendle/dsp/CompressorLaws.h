#pragma once

#include "shared/dsp/core/SoftKnee.h"

#include <algorithm>
#include <cmath>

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

// Gain change in dB (0 or negative) for an overshoot above threshold: the suite's soft knee.
using talvane::dsp::softKneeGainDb;

namespace gendle::dsp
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

    // The same for a mode known where it is called.
    template <int Mode> float gainDbIn (float levelDb) const noexcept
    {
        if constexpr (Mode == modeFet)
        {
            constexpr float ratios[] = { 4.0f, 8.0f, 12.0f, 20.0f, 16.0f };
            const float r = fetRatio >= 0 && fetRatio <= fetRatioAll ? ratios[fetRatio] : 4.0f;
            return softKneeGainDb (levelDb + 20.0f, r, fetRatio == fetRatioAll ? 10.0f : 3.0f);
        }
        else if constexpr (Mode == modeOpto)
        {
            const float o = levelDb + 10.0f;
            const float p = std::max (0.0f, o);
            return softKneeGainDb (o, 2.0f + 3.0f * p / (p + 15.0f), 12.0f);
        }
        else if constexpr (Mode == modeTube)
            return softKneeGainDb (levelDb - threshold, std::clamp (ratio, 1.5f, 10.0f), 10.0f);
        else if constexpr (Mode == modeClean)
            return softKneeGainDb (levelDb - threshold, ratio, knee);
        else
            return 0.0f;
    }
};

// The output colour of a mode: y turned by the drive that the gain
// reduction (positive dB) and, for FET, the input gain set.
float colour (float y, int mode, bool fetAll, float inputDb, float reductionDb) noexcept;

// The same for a mode known where it is called, with the tanh the caller picks.
template <int Mode, typename Tanh>
float colourIn (float y, bool fetAll, float inputDb, float reductionDb, Tanh tanhOf) noexcept
{
    float drive = 0.0f;
    if constexpr (Mode == modeFet)
        drive = (0.25f + 0.02f * std::max (0.0f, inputDb) + 0.015f * reductionDb) * (fetAll ? 2.5f : 1.0f);
    else if constexpr (Mode == modeOpto)
        drive = 0.12f + 0.008f * reductionDb;
    else if constexpr (Mode == modeTube)
        drive = 0.2f + 0.012f * reductionDb;
    else
        return y;

    const float v = std::min (3.0f, drive);
    if (v <= 0.0f)
        return y;

    const float z = std::clamp (y, -8.0f, 8.0f);
    if constexpr (Mode == modeFet)
    {
        // The squared term bends the curve asymmetrically, more with more drive.
        const float k = std::max (0.05f, 0.5f * v);
        return tanhOf (k * (z + 0.08f * v * z * z)) / k;
    }
    else
    {
        // A biased curve with its offset at silence removed.
        const float k = std::max (0.05f, (Mode == modeOpto ? 0.3f : 0.45f) * v);
        return (tanhOf (k * (z + 0.15f)) - tanhOf (0.15f * k)) / k;
    }
}

// Make-up gain in dB for auto gain; 0 when off or outside TUBE and CLEAN.
float autoMakeupDb (int mode, bool autoGain, float threshold, float ratio, bool legacyState) noexcept;

// exp(-1 / (t * rate)) in double, 0 for t <= 0: the one-pole coefficient of a time.
float timeCoefficient (double seconds, double sampleRate) noexcept;
} // namespace gendle::dsp
