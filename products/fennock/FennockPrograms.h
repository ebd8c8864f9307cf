/*
 * Holds the factory programs as a compile-time table of plain numbers, which the processor reads
 * by index for the name and for the values it applies. The array position is the program's number,
 * so reordering the rows changes which program an index means.
 */
#pragma once

#include <array>

namespace fennock
{
// A factory program: bus settings only. Channel values and bypass are left
// alone, the four module switches go on and FLOOD off.
struct Program
{
    const char* name;
    const char* description;
    // The rows are filled by position, and width comes before space here, unlike in the Param
    // enum. "Drum Bus Weight" reads as allsat 140, mix 100, eqLow 2, push 70, width 0, space 25.
    float allsat, mix, eqLow, eqLowMid, eqHighMid, eqAir, push, width, space, busout;
};

// clang-format off
inline constexpr std::array<Program, 9> kPrograms{ {
    { "Default", "All Saturation 100, everything else neutral. The console at nominal.",
      100, 100, 0, 0, 0, 0, 0, 0, 0, 0 },
    { "Mix Bus Glue", "Push 45 for about 1-2 dB of program-dependent glue, a touch of Space.",
      100, 100, 0, 0, 0, 0, 45, 0, 15, 0 },
    { "Drum Bus Weight", "All Saturation 140, low shelf +2, Push 70 leaning on the 3 dB cap.",
      140, 100, 2, 0, 0, 0, 70, 0, 25, 0 },
    { "Analog Touch Master", "Gentle: All Saturation 80, Push 20, Space 20, Width 15, +1 dB air.",
      80, 100, 0, 0, 0, 1, 20, 15, 20, 0 },
    { "Push Forward Rock", "Push 100 (pinned near the cap), All Saturation 130, +1.5 dB at 3 kHz.",
      130, 100, 1, 0, 1.5f, 0, 100, 0, 10, 0 },
    { "Warm Low End", "Space 40 (even-order lows), low shelf +2.5, All Saturation 120.",
      120, 100, 2.5f, 0, 0, 0, 30, 0, 40, 0 },
    { "Open Air", "Air shelf +3, Space 35 (odd-order presence), Width 25, light Push.",
      90, 100, 0, 0, 0, 3, 15, 25, 35, 0 },
    { "Subtle Sum", "Barely there: All Saturation 60, Push 10, Space 10.",
      60, 100, 0, 0, 0, 0, 10, 0, 10, 0 },
    { "Clean Console Off", "Everything at zero: bit-transparent reference for null tests.",
      0, 100, 0, 0, 0, 0, 0, 0, 0, 0 },
} };
// clang-format on
} // namespace fennock
