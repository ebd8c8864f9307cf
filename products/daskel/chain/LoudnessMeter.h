#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel::dsp
{
// The processor's short-term meter of the chain's output: K-weighted summed
// squares in blocks of 100 ms, the mean of the last 30 blocks (3 s) read as
// 10·log10 (mean) − 0.691 LUFS, −100 at or below 1e-12.
class LoudnessMeter
{
public:
    // Designs the filters for the rate and resets the meter.
    void prepare (double sampleRate) noexcept;

    // Clears the filter states and every measurement, reading −100; keeps
    // the coefficients and the block length.
    void reset() noexcept;

    // One sample of each channel (one or two).
    void addSample (float left, float right, int channels) noexcept
    {
        const double l = weighting[0].processSample ((double)left);
        double sum = l * l;
        if (channels > 1)
        {
            const double r = weighting[1].processSample ((double)right);
            sum += r * r;
        }
        openSum += sum;
        if (++openSamples >= blockLength)
            closeBlock();
    }

    float loudness() const noexcept { return reading; }
    int getBlockLength() const noexcept { return blockLength; }

private:
    void closeBlock() noexcept;

    std::array<KWeighting, 2> weighting;
    std::array<double, 30> blockMeans{};
    int ringIndex = 0, filled = 0, openSamples = 0, blockLength = 4800;
    double openSum = 0.0;
    float reading = -100.0f;
};
} // namespace daskel::dsp
