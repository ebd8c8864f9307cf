#pragma once

namespace talvane::dsp
{

/** A cheap tanh for saturators: x·(27 + x²)/(27 + 9x²) with x clamped to ±4.97, the result clamped to ±1.
    Close to tanh near 0 and monotonic up to the clamp. */
inline float rationalTanh (float x) noexcept
{
    x = x < -4.97f ? -4.97f : (x > 4.97f ? 4.97f : x);
    const float x2 = x * x;
    const float y = x * (27.0f + x2) / (27.0f + 9.0f * x2);
    return y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
}

} // namespace talvane::dsp
