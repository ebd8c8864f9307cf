#pragma once

#include "products/cavorn/CavornParameters.h"

// The six fixed frequency bands of the decay contour, in band order (band j's
// ratio is the parameter decayBandParam (j)). Only the ratios are adjustable;
// the node frequencies are the rounded geometric means of each band's edges
// (30 Hz and 18 kHz as the outer limits).
namespace cavorn::ui
{
struct DecayBandRow
{
    const char* label; // UTF-8; also the name of the band's value entry
    float nodeFrequency;
    const char* tooltip; // UTF-8
};

constexpr int numContourBands = numDecayBands;

// clang-format off
constexpr DecayBandRow kDecayBands[numContourBands] = {
    { "LOW / <150 Hz", 67.0f,
      "DECAY LOW \xe2\x80\x94 tail ratio below 150 Hz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
    { "LOW MID / 150\xe2\x80\x93" "400 Hz", 245.0f,
      "DECAY LOW MID \xe2\x80\x94 tail ratio 150\xe2\x80\x93" "400 Hz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
    { "MID / 400\xe2\x80\x93" "1200 Hz", 693.0f,
      "DECAY MID \xe2\x80\x94 tail ratio 400 Hz\xe2\x80\x93" "1.2 kHz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
    { "HI MID / 1.2\xe2\x80\x93" "3.5 kHz", 2049.0f,
      "DECAY HIGH MID \xe2\x80\x94 tail ratio 1.2\xe2\x80\x93" "3.5 kHz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
    { "HIGH / 3.5\xe2\x80\x93" "8 kHz", 5292.0f,
      "DECAY HIGH \xe2\x80\x94 tail ratio 3.5\xe2\x80\x93" "8 kHz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
    { "AIR / >8 kHz", 12000.0f,
      "DECAY AIR \xe2\x80\x94 tail ratio above 8 kHz; x0.25\xe2\x80\x93x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. Select then Return to type the exact ratio" },
};
// clang-format on

// Upper edges of bands 0 to 4; band 5 runs to the top of the axis.
constexpr float kDecayBandUpperEdges[numContourBands - 1] = { 150.0f, 400.0f, 1200.0f, 3500.0f, 8000.0f };
} // namespace cavorn::ui
