#pragma once

// Scans over a block's control samples that decide which loop a stage takes.

namespace skerrow::voiceblock
{
// True when any of x[0..n) is above threshold; the whole run without an early exit, so it vectorises.
inline bool anyAbove (const float* x, int n, float threshold) noexcept
{
    int any = 0;
    for (int i = 0; i < n; ++i)
        any |= x[i] > threshold ? 1 : 0;
    return any != 0;
}
} // namespace skerrow::voiceblock
