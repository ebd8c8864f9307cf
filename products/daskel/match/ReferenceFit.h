#pragma once

#include "products/daskel/analysis/Profile.h"
#include "products/daskel/match/FitTypes.h"

#include <array>

namespace daskel::match
{
// The fit of the chain's tone, compression, de-ess and tune toward a
// target, with its five texts. `builtOn` and `heard` are null when the
// caller holds none; the response is read only when the take is usable.
// Pure; message thread.
FitResult computeFit (const analysis::Profile& target, const analysis::Profile& take, int origin,
                      const FitBase& fitValues, const ChainResponse& response, const analysis::Profile* builtOn,
                      const analysis::Profile* heard);

// The base with the moves added, scaled by (matchAmount − anchor) / 100
// (each clamped to 0 .. 150 % first). Pure.
FitBase applyFit (const FitBase& base, float anchor, const FitResult& result, float matchAmount);

// RMS deviation about its mean of bands 2 .. 38 of the difference curve
// with the nearest candidate of each non-zero move added.
double tonalDistance (const BandCurve& difference, const ChainResponse& response, const std::array<float, 4>& moves);

// The distance at four candidate indices plus a small cost per dB moved.
double searchCost (const BandCurve& difference, const ChainResponse& response, const std::array<int, 4>& indices);

// What the texts need beyond the result: the take weight and the weighted
// density and sibilance differences (when compared) of the fit.
struct FitFacts
{
    float weight = 0.0f;
    bool movesDropped = false;
    bool densityCompared = false, sibilanceCompared = false;
    float densityDelta = 0.0f, sibilanceDelta = 0.0f;
    float referenceSpread = 0.0f, subjectSpread = 0.0f;
    int eq1Type = 0;
};

// Writes the five explanation texts into the result.
void writeFitTexts (FitResult& result, const analysis::Profile& target, const FitFacts& facts);

// One decimal, "." point, "-" kept on a negative value that rounds to 0.0.
juce::String formatTenth (double value);

// "+" above 0, one decimal, " dB".
juce::String formatDbMove (float move);
} // namespace daskel::match
