/*
 * Constant rows with one entry per tank line: signs, regeneration gains and output weights.
 */
#pragma once

namespace cavorn::dsp
{

// clang-format off
inline constexpr float kTankLeftSigns[8]            = { +1, -1, -1, +1, +1, -1, -1, +1 };
// Orthogonal to the left row: the eight products sum to zero.
inline constexpr float kTankRightSigns[8]           = { +1, +1, -1, -1, -1, -1, +1, +1 };
inline constexpr float kRegenerationInjection[8]    = { +0.35f, -0.35f, +0.35f, -0.35f, +0.35f, -0.35f, +0.35f, -0.35f };
inline constexpr float kOutputWeightsBloom0[8]      = { 1.15f, 1.10f, 1.05f, 1.00f, 0.95f, 0.90f, 0.85f, 0.80f };
// The row above reversed, so both sum to 7.8.
inline constexpr float kOutputWeightsBloom1[8]      = { 0.80f, 0.85f, 0.90f, 0.95f, 1.00f, 1.05f, 1.10f, 1.15f };
// clang-format on

} // namespace cavorn::dsp
