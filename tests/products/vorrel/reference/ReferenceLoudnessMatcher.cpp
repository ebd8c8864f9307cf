/*
 * Passes each frame through a shelf and a high-pass per channel, folds the squares into one
 * running mean square, and turns that into a gain. Every 32 frames the loudness decides the gate
 * and the target; while the gate is open, the gain creeps toward that target on each frame. Call
 * prepare first: until then the smoothing factor and both step sizes are zero.
 */
#include "tests/products/vorrel/reference/ReferenceLoudnessMatcher.h"

#include <algorithm>
#include <cmath>

namespace vorrelref
{
LoudnessMatcher::Channel LoudnessMatcher::design (double fs)
{
    Channel c;
    {
        constexpr double q = 0.7071752369554196;
        const double k = std::tan (5284.078578647624 / fs);
        const double vh = std::pow (10.0, 0.19999219269866736);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        c.shelf.b0 = (vh + vb * k / q + k * k) / a0;
        c.shelf.b1 = 2.0 * (k * k - vh) / a0;
        c.shelf.b2 = (vh - vb * k / q + k * k) / a0;
        c.shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        c.shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        constexpr double q = 0.5003270373238773;
        const double k = std::tan (119.8061151453059 / fs);
        const double a0 = 1.0 + k / q + k * k;
        c.highPass.b0 = 1.0; // the published form leaves the numerator unnormalised
        c.highPass.b1 = -2.0;
        c.highPass.b2 = 1.0;
        c.highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        c.highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    return c;
}

void LoudnessMatcher::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    numChannels = channelCount < 2 ? 1 : channelCount;
    channels[0] = channels[1] = design (fs);
    // One-pole smoothing with a 4 s time constant: after a step in level the mean square covers
    // about 63% of the way in 4 s.
    alpha = 1.0 - std::exp (-1.0 / (4.0 * fs));
    slowStep = 1.25 / fs;
    fastStep = 4.0 / fs;
    reset();
}

void LoudnessMatcher::reset() noexcept
{
    for (auto& c : channels)
        c.shelf.s1 = c.shelf.s2 = c.highPass.s1 = c.highPass.s2 = 0.0;
    meanSquare = 0.0;
    linearGain = 1.0;
    gainDb = appliedDb = targetDb = 0.0;
    gateOpen = false;
    // Zero makes the next frame evaluate at once instead of 32 frames later.
    countdown = 0;
}

double LoudnessMatcher::loudness() const noexcept
{
    // The floor keeps the logarithm finite: silence reads -120.691, far below the gate.
    return 10.0 * std::log10 (std::max (meanSquare, 1.0e-12)) - 0.691;
}

void LoudnessMatcher::process (const float* frame, int count) noexcept
{
    const int n = std::min (count, 2);
    double sum = 0.0;
    for (int c = 0; c < n; ++c)
    {
        auto& ch = channels[(size_t)c];
        const double w = ch.highPass.process (ch.shelf.process ((double)frame[c]));
        sum += w * w;
    }
    meanSquare += (sum / std::max (n, 1) - meanSquare) * alpha;

    if (--countdown <= 0)
    {
        countdown = evaluationInterval;
        const double measured = loudness();
        gateOpen = measured > gateLufs;
        // An input at -30 asks for +12 dB; one at -40 would need +22 and is held at +15.
        if (gateOpen)
            targetDb = std::clamp (targetLufs - measured, -maxGainDb, maxGainDb);
    }

    if (!gateOpen)
        return;

    const double diff = targetDb - gainDb;
    const double step = std::abs (diff) > 6.0 ? fastStep : slowStep;
    gainDb += std::clamp (diff, -step, step);

    // pow runs only once the gain has drifted more than 0.005 dB, which at 48 kHz and 1.25 dB/s is
    // about every 192 frames.
    if (std::abs (gainDb - appliedDb) > 0.005)
    {
        appliedDb = gainDb;
        linearGain = std::pow (10.0, gainDb / 20.0);
    }
}
} // namespace vorrelref
