/*
 * Holds the fixed layout of the plate: delay lengths, diffuser coefficients and the output taps of
 * each channel. Lengths and offsets are in samples at the reference rate, and Plate::prepare()
 * scales them to the running rate.
 */
#pragma once

namespace cavorn::dsp
{

/** Reference rate of the plate's lengths. */
inline constexpr double kPlateReferenceRate = 29761.0;

// clang-format off
inline constexpr int kPlateInputDiffuserLengths[4] = { 142, 107, 379, 277 };
// In the two-element tables, index 0 is half A and index 1 half B.
inline constexpr int kPlateModulatedLengths[2]     = { 672, 908 };
inline constexpr int kPlateDelay1Lengths[2]        = { 4453, 4217 };
inline constexpr int kPlateAllpassLengths[2]       = { 1800, 2656 };
inline constexpr int kPlateDelay2Lengths[2]        = { 3720, 3163 };
inline constexpr float kPlateInputDiffuserCoefficients[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
// clang-format on

enum class PlateTapLine
{
    // The order matters: Plate uses these values as array indices 0, 1 and 2.
    delay1,
    tankAllpass,
    delay2
};

struct PlateTap
{
    float sign;
    int half; // 0 = A, 1 = B
    PlateTapLine line;
    // Must stay below the length of the line it reads.
    int referenceOffset;
};

// clang-format off
inline constexpr PlateTap kPlateLeftTaps[7] = {
    { +1, 1, PlateTapLine::delay1,      266 },
    { +1, 1, PlateTapLine::delay1,      2974 },
    { -1, 1, PlateTapLine::tankAllpass, 1913 },
    { +1, 1, PlateTapLine::delay2,      1996 },
    { -1, 0, PlateTapLine::delay1,      1990 },
    { -1, 0, PlateTapLine::tankAllpass, 187 },
    { -1, 0, PlateTapLine::delay2,      1066 },
};

// Same lines and signs as the left taps, with the halves swapped and other offsets.
inline constexpr PlateTap kPlateRightTaps[7] = {
    { +1, 0, PlateTapLine::delay1,      353 },
    { +1, 0, PlateTapLine::delay1,      3627 },
    { -1, 0, PlateTapLine::tankAllpass, 1228 },
    { +1, 0, PlateTapLine::delay2,      2673 },
    { -1, 1, PlateTapLine::delay1,      2111 },
    { -1, 1, PlateTapLine::tankAllpass, 335 },
    { -1, 1, PlateTapLine::delay2,      121 },
};
// clang-format on

} // namespace cavorn::dsp
