#pragma once

#include "shared/dsp/core/ParameterSnapshot.h"

namespace cavorn::dsp
{
constexpr int numDecayBands = 6;

// The reverb's parameters in the host's order; a product's parameter table
// and its factory rows are keyed by it.
enum class ReverbParam : int
{
    space,        // 0 Hall .. 7 Cavorn
    decay,        // s
    size,         // %
    predelay,     // ms
    predelaySync, // 0 free, else a note value
    bloom,        // %
    diffusion,
    modRate, // Hz
    modDepth,
    earlyLate,
    era,       // 0 Modern, 1 Classic, 2 Vintage
    decayBand, // six band ratios in a row: decayBand + band
    freeze = decayBand + numDecayBands,
    lowCut,  // Hz
    highCut, // Hz
    loTone,  // dB
    hiTone,  // dB
    duckAmount,
    duckAttack, // ms
    duckRelease,
    cavornBloom,
    cavornInterval,
    cavornDecay,
    cavornTone, // -100..100
    width,      // %
    mix,        // %
    outTrim,    // dB
    bypass,
    count
};

constexpr ReverbParam decayBandParam (int band)
{
    return ReverbParam ((int)ReverbParam::decayBand + band);
}

// One block's parameters, filled fresh by the processor before each process
// call, and the host tempo (0 when the host gives none).
struct ReverbParams : talvane::dsp::ParameterSnapshot<ReverbParam, (int)ReverbParam::count>
{
    double hostBpm = 0.0;
};

// Beats of the host tempo for each predelaySync choice (index 0 = free). The
// editor's sync status reads the same table, so it shows what plays.
inline constexpr double kPredelaySyncBeats[9] = { 0.0, 0.125, 1.0 / 6.0, 0.25, 1.0 / 3.0, 0.375, 0.5, 0.75, 1.0 };
} // namespace cavorn::dsp
