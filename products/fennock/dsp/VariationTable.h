#pragma once

#include <array>

namespace fennock::dsp
{
// One channel's transformer character: low-band corner, drive, share of even
// harmonics and a small tilt above and below 700 Hz.
struct VariationRow
{
    float lowHz;
    float drive;
    float evenBalance;
    float tilt;
};

// The row a channel tone model holds before its first variation arrives.
inline constexpr VariationRow kNeutralChannelRow{ 55.0f, 1.0f, 0.65f, 0.0f };

// The bus's own saturation row.
inline constexpr VariationRow kBusRow{ 55.0f, 1.0f, 0.62f, 0.0f };

// Channel variations by the registry's varSlot, so channels of one group sound
// slightly different from each other.
inline constexpr std::array<VariationRow, 32> kChannelVariations{ {
    { 46.48686f, 1.041312f, 0.6952212f, -0.7260783f },  { 56.45576f, 1.092848f, 0.7266824f, 0.2168355f },
    { 49.71232f, 0.98267f, 0.6785549f, -0.4329827f },   { 68.50349f, 1.068923f, 0.6654717f, 0.287827f },
    { 48.65767f, 1.050733f, 0.6480945f, 0.8888946f },   { 46.11276f, 0.9169663f, 0.6634507f, 0.8358827f },
    { 61.75496f, 0.9750193f, 0.6130857f, -0.186149f },  { 52.30045f, 1.028776f, 0.6932497f, 0.1676938f },
    { 61.76655f, 1.027546f, 0.7588719f, 0.7455866f },   { 65.57616f, 1.04971f, 0.7552839f, 0.05318516f },
    { 48.3918f, 1.055343f, 0.5700557f, 0.1052794f },    { 46.29514f, 1.083008f, 0.7522871f, 0.5996574f },
    { 49.95079f, 0.9979028f, 0.7097234f, 0.7916622f },  { 57.1974f, 1.005909f, 0.7886313f, 0.4631693f },
    { 52.78269f, 0.9741936f, 0.6594988f, 0.3925872f },  { 57.45713f, 0.9350749f, 0.5889452f, -0.3789406f },
    { 58.30992f, 0.9537797f, 0.7390388f, -0.2450739f }, { 49.53271f, 0.9736449f, 0.6832147f, -0.04036122f },
    { 49.59127f, 0.9299489f, 0.7560954f, -0.7294931f }, { 67.94765f, 0.9131369f, 0.7823511f, -0.1143693f },
    { 51.01099f, 1.072676f, 0.6292302f, -0.3548821f },  { 66.62722f, 0.9783164f, 0.7589328f, -0.9976622f },
    { 49.37529f, 1.079727f, 0.5645822f, 0.09612845f },  { 47.90707f, 1.093779f, 0.6519747f, -0.1141754f },
    { 53.49381f, 1.042873f, 0.5579967f, -0.6341999f },  { 49.28919f, 1.021593f, 0.5932163f, 0.08799676f },
    { 62.39449f, 1.096377f, 0.7858568f, 0.2831848f },   { 53.08606f, 0.9423316f, 0.7942496f, 0.3242863f },
    { 46.00482f, 1.044227f, 0.7163562f, 0.8397523f },   { 52.43065f, 1.036813f, 0.7923728f, 0.6499854f },
    { 51.89468f, 1.026198f, 0.7233356f, -0.6895573f },  { 58.65012f, 1.040458f, 0.6162338f, 0.2421238f },
} };
} // namespace fennock::dsp
