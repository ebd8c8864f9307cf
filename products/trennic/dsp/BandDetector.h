#pragma once

#include "products/trennic/dsp/BandFilter.h"

namespace corla::dsp
{
// The level detector of one dynamic band: a section that picks the band's
// region (low pass for a low shelf, high pass for a high shelf, band pass
// for a bell) and an attack/release envelope follower.
class BandDetector
{
public:
    // The engine rate; zero history, times 10/120 ms, section to be redesigned.
    void prepare (double rate) noexcept;

    // Zeroes the section states and the envelope; design and times stay.
    void reset() noexcept;

    // Recomputes the follower coefficients when either time changed.
    void setTimes (float attackMs, float releaseMs) noexcept;

    // Redesigns the section when the shape, frequency or Q changed.
    void setRegion (int shape, float frequency, float q) noexcept;

    // Runs samples through the section and the follower.
    void run (const float* input, int count) noexcept;

    // Runs `n` detectors over their own inputs of `count` samples, two at a time in one register and four
    // at a time in flight: the same results as `run` on each.
    static void runSideBySide (BandDetector* const* detectors, const float* const* inputs, int n, int count) noexcept;

    // The envelope's level in dB (−120 for silence), after flushing tiny state words.
    float levelDb() noexcept;

private:
    Biquad section;
    double envelope = 0.0;
    double attackCoefficient = 0.0, releaseCoefficient = 0.0;
    double rate = 44100.0;
    bool designed = false;
    int designedShape = 0;
    double designedFrequency = 0.0;
    float designedQ = 0.0f;
    float attackMs = -1.0f, releaseMs = -1.0f;
};

// The detector's level law: above the threshold the gain moves by half the
// overshoot toward the range (a negative range cuts), capped at the range.
float dynamicTargetDb (float levelDb, float thresholdDb, float rangeDb) noexcept;
} // namespace corla::dsp
