/*
 * Computes a compressor's gain reduction, output colour, make-up and envelope times, keeping no
 * state between calls. StaticCurve::gainDb() turns a detector level into an overshoot with the
 * mode's own threshold, ratio and knee, and softKneeGainDb() turns that into a gain. The gain is 0
 * dB or negative while colour() takes its reduction as positive dB, so the sign must be flipped
 * between them. An unknown mode gets fallback times, no reduction and no colour.
 */
#include "tests/products/gendle/reference/ReferenceCompressorLaws.h"

#include <algorithm>
#include <cmath>

namespace gendleref
{
float attackSeconds (int mode, float amount, int fetRatio) noexcept
{
    const float a = std::clamp (amount, 0.0f, 1.0f);
    switch (mode)
    {
    case modeFet:
        // Exponential from 20 us at 0 to 800 us at 1; with fetRatioAll, 14 us to 560 us.
        return std::pow (40.0f, a) * 0.00002f * (fetRatio == fetRatioAll ? 0.7f : 1.0f);
    case modeOpto:
        return 0.010f;
    case modeTube:
        return std::pow (600.0f, a) * 0.0005f;
    case modeClean:
        return std::pow (15000.0f, a) * 0.00002f;
    default:
        return 0.010f;
    }
}

float releaseSeconds (int mode, float amount, int fetRatio) noexcept
{
    const float a = std::clamp (amount, 0.0f, 1.0f);
    switch (mode)
    {
    case modeFet:
        return std::pow (22.0f, a) * 0.05f * (fetRatio == fetRatioAll ? 0.6f : 1.0f);
    case modeOpto:
        return 0.060f;
    case modeTube:
        // The base is the longest time over the shortest: 5 ms times 2000 is 10 s.
        return std::pow (2000.0f, a) * 0.005f;
    case modeClean:
        return std::pow (800.0f, a) * 0.005f;
    default:
        return 0.2f;
    }
}

float softKneeGainDb (float overshootDb, float ratio, float kneeDb) noexcept
{
    // A ratio of 1 would make the slope 0 and the reduction meaningless; 1.0001 keeps it finite and tiny.
    const float s = 1.0f - 1.0f / std::max (1.0001f, ratio);
    const float o = overshootDb;
    // A knee near 0 must leave here, because the quadratic below divides by it.
    if (kneeDb < 0.01f)
        return o > 0.0f ? -o * s : 0.0f;
    if (2.0f * o < -kneeDb)
        return 0.0f;
    if (2.0f * o > kneeDb)
        return -o * s;
    const float t = o + kneeDb * 0.5f;
    // Meets both straight parts: 0 at the knee's lower end, -s * kneeDb / 2 at its upper end. At
    // 4:1 with a 6 dB knee, an overshoot of 0 gives t = 3 and -0.75 * 9 / 12 = -0.56 dB.
    return -s * t * t / (2.0f * kneeDb);
}

namespace laws
{
float StaticCurve::gainDb (float levelDb) const noexcept
{
    switch (mode)
    {
    case modeFet:
    {
        static constexpr float ratios[] = { 4.0f, 8.0f, 12.0f, 20.0f, 16.0f };
        const float r = fetRatio >= 0 && fetRatio <= fetRatioAll ? ratios[fetRatio] : 4.0f;
        return softKneeGainDb (levelDb + 20.0f, r, fetRatio == fetRatioAll ? 10.0f : 3.0f);
    }
    case modeOpto:
    {
        const float o = levelDb + 10.0f;
        const float p = std::max (0.0f, o);
        // The ratio climbs with the overshoot: 2 up to the threshold, 3.5 at 15 dB over, towards 5
        // beyond.
        return softKneeGainDb (o, 2.0f + 3.0f * p / (p + 15.0f), 12.0f);
    }
    case modeTube:
        return softKneeGainDb (levelDb - threshold, std::clamp (ratio, 1.5f, 10.0f), 10.0f);
    case modeClean:
        return softKneeGainDb (levelDb - threshold, ratio, knee);
    default:
        return 0.0f;
    }
}

float colour (float y, int mode, bool fetAll, float inputDb, float reductionDb) noexcept
{
    float drive = 0.0f;
    switch (mode)
    {
    case modeFet:
        drive = (0.25f + 0.02f * std::max (0.0f, inputDb) + 0.015f * reductionDb) * (fetAll ? 2.5f : 1.0f);
        break;
    case modeOpto:
        drive = 0.12f + 0.008f * reductionDb;
        break;
    case modeTube:
        drive = 0.2f + 0.012f * reductionDb;
        break;
    default:
        return y;
    }

    const float v = std::min (3.0f, drive);
    if (v <= 0.0f)
        return y;

    const float z = std::clamp (y, -8.0f, 8.0f);
    if (mode == modeFet)
    {
        // The squared term bends the curve asymmetrically, more with more drive.
        const float k = std::max (0.05f, 0.5f * v);
        // Dividing by k holds the slope at silence to 1, so drive bends loud samples and leaves
        // quiet ones near unity gain.
        return std::tanh (k * (z + 0.08f * v * z * z)) / k;
    }

    // A biased curve with its offset at silence removed.
    const float k = std::max (0.05f, (mode == modeOpto ? 0.3f : 0.45f) * v);
    return (std::tanh (k * (z + 0.15f)) - std::tanh (0.15f * k)) / k;
}

float autoMakeupDb (int mode, bool autoGain, float threshold, float ratio, bool legacyState) noexcept
{
    if (!autoGain || (mode != modeTube && mode != modeClean))
        return 0.0f;

    // States saved before the TUBE ratio limit was applied here keep their unclamped make-up.
    const float r = mode == modeTube && !legacyState ? std::clamp (ratio, 1.5f, 10.0f) : ratio;
    // Half the reduction a 0 dB level gets above the knee: a threshold of -18 at 4:1 gives 0.5 *
    // 18 * 0.75 = 6.75 dB.
    return std::clamp (0.5f * -threshold * (1.0f - 1.0f / std::max (1.0001f, r)), 0.0f, 24.0f);
}

float timeCoefficient (double seconds, double sampleRate) noexcept
{
    return seconds <= 0.0 ? 0.0f : (float)std::exp (-1.0 / (seconds * sampleRate));
}
} // namespace laws
} // namespace gendleref
