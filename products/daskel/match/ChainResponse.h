#pragma once

#include "products/daskel/match/FitTypes.h"

#include <array>
#include <vector>

namespace daskel::match
{
// One normalised second-order section: b0, b1, b2, a1, a2.
using Section = std::array<double, 5>;

// The analysis band of a frequency (mel layout 60 Hz .. 16 kHz), −1 outside it.
int bandOfFrequency (double f);

// The mean power gain of a cascade over each band's bins of a 16384-point grid, in dB.
BandCurve cascadeBandResponse (const std::vector<Section>& sections, double fs);

// The same from 16384 samples of an impulse response.
BandCurve impulseBandResponse (const float* samples, double fs);

// The air band as the fit models it: a slope-1 high shelf of amount × 6 dB
// at min (frequency, 0.45 × fs).
Section airShelf (float amount, float frequency, double fs);

// EQ band n's section (kind 0 peak, 1 low shelf, 4 high-pass) divided
// through by a0, all zero when a0 is 0.
Section eqSection (int kind, double frequency, float gainDb, float q, double fs);
} // namespace daskel::match
