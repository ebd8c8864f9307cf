#pragma once

#include <algorithm>

namespace talvane::dsp
{

/** A compressor's gain change in dB (0 or negative) for a level overDb above its threshold, with a knee of
    kneeDb centred on the threshold. A ratio of 1 or less is taken as 1.0001, so the slope stays finite and
    the reduction tiny; a knee below 0.01 dB is hard. */
inline float softKneeGainDb (float overDb, float ratio, float kneeDb) noexcept
{
    const float s = 1.0f - 1.0f / std::max (1.0001f, ratio);
    if (kneeDb < 0.01f)
        return overDb > 0.0f ? -overDb * s : 0.0f;
    if (2.0f * overDb < -kneeDb)
        return 0.0f;
    if (2.0f * overDb > kneeDb)
        return -overDb * s;
    const float t = overDb + kneeDb * 0.5f;
    return -s * t * t / (2.0f * kneeDb);
}

} // namespace talvane::dsp
