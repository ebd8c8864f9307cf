/*
 * Turns K-weighted sample energy into a loudness reading that changes only as a 100 ms block
 * closes or on a reset; prepare sets the block length before samples are added.
 */
#include "products/daskel/chain/LoudnessMeter.h"

#include <cmath>

namespace daskel::dsp
{
void LoudnessMeter::prepare (double sampleRate) noexcept
{
    for (auto& w : weighting)
        w.prepare (sampleRate);
    blockLength = std::max (1, (int)std::round (0.1 * sampleRate));
    reset();
}

void LoudnessMeter::reset() noexcept
{
    for (auto& w : weighting)
        w.reset();
    blockMeans.fill (0.0);
    ringIndex = filled = openSamples = 0;
    openSum = 0.0;
    reading = -100.0f;
}

void LoudnessMeter::closeBlock() noexcept
{
    // A non-finite sum may also have reached the recursive filter states, so reset clears those
    // too, not just this block.
    if (!std::isfinite (openSum))
    {
        reset();
        return;
    }

    blockMeans[(size_t)ringIndex] = openSum / openSamples;
    ringIndex = (ringIndex + 1) % (int)blockMeans.size();
    filled = std::min (filled + 1, (int)blockMeans.size());
    openSum = 0.0;
    openSamples = 0;

    double mean = 0.0;
    for (int k = 0; k < filled; ++k)
        mean += blockMeans[(size_t)k];
    // At least one block is filled here, so an early reading averages just the closed blocks.
    mean /= filled;
    reading = mean <= 1.0e-12 ? -100.0f : (float)(10.0 * std::log10 (mean) - 0.691);
}
} // namespace daskel::dsp
