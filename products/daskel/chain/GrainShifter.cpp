/*
 * Shifts pitch by cutting the input into windowed grains around marks one period apart and
 * overlapping them at a new spacing. process() writes the input to a ring, lays any grains now
 * due, sums the active ones and crossfades that sum with the delayed input. The counter is the
 * shared clock: marks are absolute sample positions on it, so feed() must advance it whenever
 * process() is not run. prepare() must come first, because it allocates the rings.
 */
#include "products/daskel/chain/GrainShifter.h"

#include <algorithm>
#include <cmath>

namespace daskel::dsp
{
void GrainShifter::prepare (double fs, int channelCount)
{
    sampleRate = fs > 0.0 ? fs : 48000.0;
    channels = std::clamp (channelCount, 1, 2);
    delay = (int)std::ceil (sampleRate / 80.0);
    ringSize = 1;
    // A power-of-two size lets the mask wrap positions. At 48 kHz the delay is 600, so 3600 rounds
    // up to 4096.
    while (ringSize < 6 * delay)
        ringSize *= 2;
    mask = ringSize - 1;
    for (auto& r : rings)
        r.assign ((size_t)ringSize, 0.0f);
    wetStep = (float)(1.0 / (0.005 * sampleRate));
    reset();
}

void GrainShifter::reset() noexcept
{
    for (auto& r : rings)
        std::fill (r.begin(), r.end(), 0.0f);
    counter = 0;
    clearGrains();
    period = 0.0;
    ratio = formantRatio = 1.0;
}

void GrainShifter::clearGrains() noexcept
{
    for (auto& g : grains)
        g.active = false;
    nextOutputMark = 0.0;
    sourceMark = -1.0;
    sourceStep = 0.0;
    wet = 0.0f;
}

bool GrainShifter::holdsAnything() const noexcept
{
    if (wet != 0.0f || nextOutputMark != 0.0 || sourceMark != -1.0)
        return true;
    for (const auto& g : grains)
        if (g.active)
            return true;
    return false;
}

void GrainShifter::feed (const float* in) noexcept
{
    for (int c = 0; c < channels; ++c)
        rings[(size_t)c][(size_t)(counter & mask)] = in[c];
    ++counter;
}

float GrainShifter::read (int channel, double position, int64_t newest) const noexcept
{
    if (position < 0.0)
        return 0.0f;
    const auto whole = (int64_t)position;
    // Interpolation needs this sample and the next, and both must still be in the ring; otherwise
    // the read is silent.
    if (whole + 1 > newest || whole < newest - (ringSize - 1))
        return 0.0f;
    const auto frac = (float)(position - (double)whole);
    const auto& r = rings[(size_t)channel];
    const float a = r[(size_t)(whole & mask)], b = r[(size_t)((whole + 1) & mask)];
    return a + (b - a) * frac;
}

void GrainShifter::process (float* io) noexcept
{
    const int64_t t = counter;
    const double a = (double)(t - delay);
    for (int c = 0; c < channels; ++c)
        rings[(size_t)c][(size_t)(t & mask)] = io[c];

    const double P = period;
    if (P > 0.0)
    {
        // Marks restart at the output position when there are none or when they have fallen over a
        // period behind.
        if (nextOutputMark <= 0.0 || nextOutputMark < a - P)
        {
            sourceMark = -1.0;
            nextOutputMark = a + 1.0;
        }
        while (nextOutputMark - P <= a)
        {
            double source = nextOutputMark;
            if (sourceMark != -1.0)
            {
                source = sourceMark + sourceStep;
                // Whole-period moves keep the waveform in phase while holding the source within
                // half a period of the output. With P = 200 and ratio 1.5, marks advance 133.3 but
                // sources 200; by the third grain the lead is 133.3, so the source steps back 200
                // and one period is used twice.
                for (int s = 0; s < 4 && source < nextOutputMark - 0.5 * P; ++s)
                    source += P;
                for (int s = 0; s < 4 && source > nextOutputMark + 0.5 * P; ++s)
                    source -= P;
            }
            sourceMark = source;
            // If all slots are busy the grain is dropped, but the marks still move on.
            for (auto& g : grains)
                if (!g.active)
                {
                    g = { true, nextOutputMark, source, std::max (P, 16.0), formantRatio };
                    break;
                }
            const double spacing = std::max (P / ratio, 8.0);
            sourceStep = ratio * spacing;
            nextOutputMark += spacing;
        }
    }
    else
    {
        nextOutputMark = 0.0;
        sourceMark = -1.0;
    }

    // Higher ratios overlap more grains, so the sum is scaled down: 0.71 at ratio 2.
    const float norm = 1.0f / (float)std::sqrt (ratio);
    for (int c = 0; c < channels; ++c)
    {
        float sum = 0.0f;
        for (const auto& g : grains)
        {
            if (!g.active)
                continue;
            const double x = (a - g.outputMark) / g.halfLength;
            if (x < -1.0)
                continue;
            const auto weight = (float)(0.5 + 0.5 * std::cos (3.141592653589793 * x));
            // The window is 1 at the mark and 0 at either end. The read rate changes only the
            // grain's contents, not its spacing.
            sum += weight * read (c, g.sourceMark + (a - g.outputMark) * g.rate, t);
        }
        const float dry = t >= delay ? rings[(size_t)c][(size_t)((t - delay) & mask)] : 0.0f;
        io[c] = wet * sum * norm + (1.0f - wet) * dry;
    }

    for (auto& g : grains)
        if (g.active && g.halfLength < a - g.outputMark)
            g.active = false;
    ++counter;
    // Grains already laid play on while the wet level falls, which smooths the end of a voiced
    // stretch.
    wet = P > 0.0 ? std::min (1.0f, wet + wetStep) : std::max (0.0f, wet - wetStep);
}
} // namespace daskel::dsp
