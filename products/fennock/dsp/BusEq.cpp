/*
 * Glides four band gains in dB and filters audio through four biquads in series built from them.
 * beginSubBlock must run before the audio of a sub-block: it moves the gains, decides whether the
 * EQ is active and calls design when a gain changed. processPair then filters left and right
 * together in vector lanes, sharing one set of coefficients.
 */
#include "products/fennock/dsp/BusEq.h"
#include "shared/dsp/core/FastMathLanes.h"

#include <algorithm>
#include <cmath>

namespace fennock::dsp
{
void BusEq::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    state.fill (0.0f);
    for (auto& channel : filters)
        for (auto& section : channel)
            section.clearState();
    // Share of the remaining distance covered in 512 samples: at 48 kHz, 1 - exp(-512 / 1440),
    // about 0.30. beginSubBlock rescales it, so 64 samples cover about 0.043.
    c512 = (float)(1.0 - std::exp (-1.0 / (0.03 * sampleRate / 512.0)));
    dirty = true;
    active = false;
}

double BusEq::airShelfHz (double rate) noexcept
{
    return std::min (22000.0, 0.45 * rate);
}

void BusEq::beginSubBlock (const std::array<float, numBands>& targetDb, int m) noexcept
{
    // The same 30 ms time constant whatever the sub-block's length.
    const float a = 1.0f - std::pow (1.0f - c512, (float)m / 512.0f);

    active = false;
    for (size_t band = 0; band < state.size(); ++band)
    {
        float target = std::clamp (targetDb[band], -6.0f, 6.0f);
        // Tiny targets become exactly 0, so that the snap below can land the gain on 0 and the
        // band stops counting as active.
        if (std::abs (target) < 0.01f)
            target = 0.0f;

        const float before = state[band];
        state[band] += (target - state[band]) * a;
        if (std::abs (state[band] - target) < 0.005f)
            state[band] = target;
        // Compared after the snap, so a gain resting at its target triggers no redesign.
        if (state[band] != before)
            dirty = true;
        if (state[band] != 0.0f)
            active = true;
    }

    if (dirty)
        design();
}

void BusEq::processPair (float* left, float* right, int n) noexcept
{
    using namespace talvane::dsp::lanes;
    struct Section
    {
        Lanes b0, b1, b2, a1, a2, s1, s2;
    };
    Section sections[numBands];
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        const auto& l = filters[0][band];
        const auto& r = filters[1][band];
        sections[band] = { splat (l.b0),
                           splat (l.b1),
                           splat (l.b2),
                           splat (l.a1),
                           splat (l.a2),
                           Lanes{ l.s1, r.s1, 0.0f, 0.0f },
                           Lanes{ l.s2, r.s2, 0.0f, 0.0f } };
    }
    for (int i = 0; i < n; ++i)
    {
        Lanes x = { left[i], right[i], 0.0f, 0.0f };
        for (auto& f : sections)
        {
            const Lanes y = f.b0 * x + f.s1;
            // s1 takes the old s2, so it must be updated before s2.
            f.s1 = f.b1 * x - f.a1 * y + f.s2;
            f.s2 = f.b2 * x - f.a2 * y;
            x = y;
        }
        left[i] = x[0];
        right[i] = x[1];
    }
    // The loop ran on local copies; the next call continues from these memories.
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        filters[0][band].s1 = sections[band].s1[0];
        filters[0][band].s2 = sections[band].s2[0];
        filters[1][band].s1 = sections[band].s1[1];
        filters[1][band].s2 = sections[band].s2[1];
    }
}

void BusEq::design() noexcept
{
    using namespace talvane::dsp;
    std::array<Biquad, numBands> designs;

    const float low = state[0], lowMid = state[1], highMid = state[2], air = state[3];
    designShelf (designs[0], sampleRate, 45.0f, low, true);
    // The bell's shape value grows with its gain: at 550 Hz it is about 0.43 for 3 dB and 0.55 for
    // 6 dB.
    if (lowMid != 0.0f)
        designPeak (designs[1], sampleRate, 550.0, 0.55 * (0.55 + 0.45 * std::abs (lowMid) / 6.0), lowMid);
    if (highMid != 0.0f)
        designPeak (designs[2], sampleRate, 3000.0, 0.6 * (0.55 + 0.45 * std::abs (highMid) / 6.0), highMid);
    designShelf (designs[3], sampleRate, (float)airShelfHz (sampleRate), air, false);

    for (auto& channel : filters)
        for (size_t band = 0; band < designs.size(); ++band)
        {
            // Only coefficients are replaced. Clearing s1 and s2 here would interrupt the sound
            // during a gain glide.
            auto& section = channel[band];
            section.b0 = designs[band].b0;
            section.b1 = designs[band].b1;
            section.b2 = designs[band].b2;
            section.a1 = designs[band].a1;
            section.a2 = designs[band].a2;
        }
    dirty = false;
}
} // namespace fennock::dsp
