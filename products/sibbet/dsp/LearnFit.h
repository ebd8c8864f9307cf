#pragma once

#include "products/sibbet/dsp/DetectorChain.h"

#include <optional>
#include <vector>

namespace sibbet::engine
{
// What LEARN sets: the band edges, the ride calibration and the amount.
struct LearnResult
{
    float bandLoHz = 0.0f;
    float bandHiHz = 0.0f;
    float refCalDb = 0.0f;
    float amount = 100.0f;
};

// Fits band, ride calibration and amount to the frames that look like esses
// (score 0.6 or more); empty with fewer than 40 of them.
std::optional<LearnResult> learnFromFrames (const std::vector<FrameRecord>& frames);

// The element at (n - 1) * x, truncated, of a partly sorted copy.
float percentile (std::vector<float> values, float x);

// Runs a wide-band capturing detector (2 to 14 kHz, default ride) over a dry
// history and fits it; empty when it finds too few esses.
std::optional<LearnResult> learnFromHistory (const std::vector<float>& history, double sampleRate);
} // namespace sibbet::engine
