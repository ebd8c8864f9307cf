/*
 * Turns a mode number known only at run time into the compressor's figures: attack and release
 * times, curve gain, output colour and make-up. The curve and the colour only pick a template from
 * the header, so their arithmetic is changed there, not here. No function keeps any state, and an
 * unknown mode gets a fixed or neutral result, not an error.
 */
#include "products/gendle/dsp/CompressorLaws.h"

#include <algorithm>
#include <cmath>

float attackSeconds (int mode, float amount, int fetRatio) noexcept
{
    const float a = std::clamp (amount, 0.0f, 1.0f);
    switch (mode)
    {
    case modeFet:
        // The amount is an exponent, so equal steps multiply the time by equal factors: 20 µs at
        // 0, 800 µs at 1, and 0.7 of that with every button in.
        return std::pow (40.0f, a) * 0.00002f * (fetRatio == fetRatioAll ? 0.7f : 1.0f);
    case modeOpto:
        return 0.010f;
    case modeTube:
        return std::pow (600.0f, a) * 0.0005f;
    case modeClean:
        return std::pow (15000.0f, a) * 0.00002f;
    default:
        return 0.010f;
    }
}

float releaseSeconds (int mode, float amount, int fetRatio) noexcept
{
    const float a = std::clamp (amount, 0.0f, 1.0f);
    switch (mode)
    {
    case modeFet:
        return std::pow (22.0f, a) * 0.05f * (fetRatio == fetRatioAll ? 0.6f : 1.0f);
    case modeOpto:
        return 0.060f;
    case modeTube:
        return std::pow (2000.0f, a) * 0.005f;
    case modeClean:
        return std::pow (800.0f, a) * 0.005f;
    default:
        return 0.2f;
    }
}

namespace gendle::dsp
{
float StaticCurve::gainDb (float levelDb) const noexcept
{
    switch (mode)
    {
    case modeFet:
        return gainDbIn<modeFet> (levelDb);
    case modeOpto:
        return gainDbIn<modeOpto> (levelDb);
    case modeTube:
        return gainDbIn<modeTube> (levelDb);
    case modeClean:
        return gainDbIn<modeClean> (levelDb);
    default:
        return 0.0f;
    }
}

float colour (float y, int mode, bool fetAll, float inputDb, float reductionDb) noexcept
{
    const auto tanhOf = [] (float x) { return std::tanh (x); };
    switch (mode)
    {
    case modeFet:
        return colourIn<modeFet> (y, fetAll, inputDb, reductionDb, tanhOf);
    case modeOpto:
        return colourIn<modeOpto> (y, fetAll, inputDb, reductionDb, tanhOf);
    case modeTube:
        return colourIn<modeTube> (y, fetAll, inputDb, reductionDb, tanhOf);
    default:
        return y;
    }
}

float autoMakeupDb (int mode, bool autoGain, float threshold, float ratio, bool legacyState) noexcept
{
    if (!autoGain || (mode != modeTube && mode != modeClean))
        return 0.0f;

    // States saved before the TUBE ratio limit was applied here keep their unclamped make-up.
    const float r = mode == modeTube && !legacyState ? std::clamp (ratio, 1.5f, 10.0f) : ratio;
    // Half the straight slope's reduction at 0 dB: threshold -18 and ratio 4 give 0.5 * 18 * 0.75
    // = 6.75 dB. A threshold above 0 ends at 0.
    return std::clamp (0.5f * -threshold * (1.0f - 1.0f / std::max (1.0001f, r)), 0.0f, 24.0f);
}

float timeCoefficient (double seconds, double sampleRate) noexcept
{
    // For example, 10 ms at 48 kHz gives exp(-1 / 480), about 0.998.
    return seconds <= 0.0 ? 0.0f : (float)std::exp (-1.0 / (seconds * sampleRate));
}
} // namespace gendle::dsp
