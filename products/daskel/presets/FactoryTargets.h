#pragma once

#include "products/daskel/analysis/Profile.h"

#include <array>

namespace daskel::presets
{
// A stored target: 40 tonal bands (dB at −23 LUFS), then density, loudness
// spread, crest, sibilance ratio, wet ratio, decay, space confidence, tune
// style (as a float) and reference loudness.
using TargetRecord = std::array<float, 49>;

// Record n of the stored table (0 .. 65 the factory chains, 66 the built-on voice).
TargetRecord storedTargetRecord (int index);

// The profile a record describes: the default profile for an empty record
// (absolute sum below 0.001), else version 2, source 0, confidence 0.85.
analysis::Profile targetProfile (const TargetRecord& record);

// Chain n's target, named after the chain; the default profile outside 0 .. 65.
analysis::Profile factoryTargetProfile (int chainIndex);

// The voice every factory chain was authored on, built once and shared.
const analysis::Profile& builtOnVoiceProfile();
} // namespace daskel::presets
