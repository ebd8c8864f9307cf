#pragma once

#include <array>

namespace talvane::dsp
{
/** Band shapes of the equaliser design; any other code designs a peak. */
enum EqBandShape : int
{
    eqPeak = 0,
    eqLowShelf = 1,
    eqHighShelf = 2,
    eqNotch = 3,
    eqHighPass = 4,
    eqLowPass = 5
};

/** Second-order sections a band needs: 1, 2, 4, 6 or 8 for the cuts at slope index 0..4 (12, 24, 48, 72,
    96 dB/oct; the index is clamped), 1 for every other shape. */
int eqBandSectionCount (int shape, int slopeIndex) noexcept;

/** One section of an equaliser band as b0, b1, b2, a0, a1, a2, not normalised (the caller divides by a0).
    The frequency is clamped to 10 Hz .. 0.475 × rate and Q to 0.1 .. 40. Peak, shelves and notch are the
    audio-EQ-cookbook forms (shelf slope from Q; the notch ignores the gain; a gain of −100 dB or less is
    a linear gain of 0); the cuts ignore gain and Q, and their `section` (clamped to the count) is one
    pair of a Butterworth filter of order 2 × count. Designed in double throughout: a float design of a
    low band at an oversampled rate is off by decibels. */
std::array<double, 6> makeEqBandCoefficientsDouble (int shape, double frequencyHz, float gainDb, float q,
                                                    int slopeIndex, int section, double sampleRate) noexcept;

/** The same design rounded to float, for sections that run in single precision. */
std::array<float, 6> makeEqBandCoefficients (int shape, double frequencyHz, float gainDb, float q, int slopeIndex,
                                             int section, double sampleRate) noexcept;
} // namespace talvane::dsp
