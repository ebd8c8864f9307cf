#pragma once

#include "products/brisund/BrisundParameters.h"

namespace brisund
{
// One band's settings as the engine receives them for a block. The defaults
// are the parameters' defaults.
struct BandParams
{
    float threshold = -18.0f; // dB
    float ratio = 4.0f;
    float knee = 0.0f;      // dB
    float attack = 10.0f;   // ms
    float release = 120.0f; // ms
    float makeup = 0.0f;    // dB
    float range = 60.0f;    // dB: deepest cut downward, boost limit upward
    bool upward = false;
    int detector = 1; // 0 RMS, 1 peak
    float detectorHighPassHz = 0.0f;
    bool on = true;
    bool solo = false;
    bool mute = false;
};

// The engine takes settings, steps its ramps and works out coefficients at
// every controlGrid-th sample, counted from prepare or reset, so its output
// does not depend on how the host cuts its blocks.
inline constexpr int controlGrid = 64;

enum class InputDriveMode : int
{
    detectorOnly,
    audiblePreSat
};

// The whole engine's parameters for one block, filled by the processor.
struct EngineParams
{
    float inputDrive = 0.0f; // 0..1
    InputDriveMode inputDriveMode = InputDriveMode::detectorOnly;
    int oversampling = 0; // 0 off, 1 2x, 2 4x
    bool driveCompensation = true;
    bool lowLatency = false;
    float outputDrive = 0.0f;  // 0..1
    float mix = 1.0f;          // 0..2
    float outputTrimDb = 0.0f; // -24..24
    float lookaheadMs = 0.0f;  // 0..10
    float crossoverHz[numCrossovers] = { kCrossoverDefaults[0], kCrossoverDefaults[1], kCrossoverDefaults[2],
                                         kCrossoverDefaults[3], kCrossoverDefaults[4] };
    int dspVersion = 2; // 1 for sessions restored from older state forms
    BandParams bands[numBands];
};
} // namespace brisund
