/*
 * Cuts each host block at fixed grid points and runs every piece through either the channel strip
 * or the bus chain, in place. At a grid point beginCell takes the settings, which then hold for
 * the whole cell. Each piece is cleaned and copied to dry first, so that the bypass crossfade can
 * mix it back in afterwards.
 */
#include "products/fennock/dsp/SummingEngine.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace fennock::dsp
{
SummingEngine::SummingEngine()
{
    prepare (48000.0, 2, 512);
}

void SummingEngine::prepare (double sampleRate, int channels, int maxBlock)
{
    channels = std::clamp (channels, 1, 2);
    channel.prepare (sampleRate, channels);
    bus.prepare (sampleRate, channels, maxBlock);

    subBlockSize = std::max (maxBlock, 16);
    // Both channels always: a host may hand a stereo buffer to a mono-prepared instance.
    for (auto& buffer : dry)
        if (buffer.size() != (size_t)subBlockSize)
            buffer.assign ((size_t)subBlockSize, 0.0f);
    bypassStep = (float)(1.0 / (0.012 * sampleRate));
    bypassMix = -1.0f;
    gridPosition = 0;
}

void SummingEngine::beginCell (const BlockSettings& settings) noexcept
{
    cell = settings;
    if (cell.busMode)
    {
        bus.beginBlock (cell.bus);
        // Gets the full cell length even when the host's blocks split the cell, so the smoothing
        // does not depend on the split.
        bus.beginCell (controlGrid);
    }
    else
    {
        channel.beginBlock (cell.channel);
        channel.beginCell (controlGrid);
    }
}

bool SummingEngine::process (float* const* channels, int numChannels, int n, const BlockSettings& settings,
                             Peaks& peaks) noexcept
{
    const int ch = std::min (numChannels, 2);
    if (n < 1 || ch < 1)
        return false;

    bus.beginMeters();
    std::array<float, 2> peak{};
    for (int start = 0; start < n;)
    {
        // Blocks of 100 samples run as 64 and 36; the next block's settings then wait 28 samples
        // for the grid.
        if (gridPosition == 0)
            beginCell (settings);
        const float bypassTarget = cell.bypass ? 1.0f : 0.0f;
        if (bypassMix < 0.0f)
            bypassMix = bypassTarget;

        const int m = std::min ({ subBlockSize, controlGrid - gridPosition, n - start });
        float* block[2] = { channels[0] + start, ch > 1 ? channels[1] + start : nullptr };

        for (int k = 0; k < ch; ++k)
            for (int i = 0; i < m; ++i)
            {
                if (!std::isfinite (block[k][i]))
                    block[k][i] = 0.0f;
                // Copied before the mode's path overwrites the block.
                dry[(size_t)k][(size_t)i] = block[k][i];
            }

        if (cell.busMode)
            bus.process (block, ch, m);
        else
            channel.process (block, ch, m);

        for (int i = 0; i < m; ++i)
        {
            bypassMix = talvane::dsp::stepToward (bypassMix, bypassTarget, bypassStep);
            for (int k = 0; k < ch; ++k)
            {
                float y = block[k][i];
                // Skipping the formula at 0 avoids its rounding, since d + (y - d) need not equal
                // y exactly.
                if (bypassMix != 0.0f) // fully processed output stands as it is
                {
                    const float d = dry[(size_t)k][(size_t)i];
                    y = d + (y - d) * (1.0f - bypassMix);
                }
                // Tested after the mix, because NaN times 0 is still NaN at full bypass.
                if (!std::isfinite (y))
                    y = 0.0f;
                block[k][i] = y;
                peak[(size_t)k] = std::max (peak[(size_t)k], std::abs (y));
            }
        }
        gridPosition = (gridPosition + m) % controlGrid;
        start += m;
    }

    peaks.left = peak[0];
    peaks.right = ch > 1 ? peak[1] : peak[0];
    return true;
}
} // namespace fennock::dsp
