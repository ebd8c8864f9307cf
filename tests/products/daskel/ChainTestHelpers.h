/*
 * Builds two-channel test signals, hands them to audio stages as raw channel pointers and measures
 * the level that comes out. A test fills a StereoBlock, lets a stage overwrite it in place and
 * then reads the vectors back.
 */
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace daskel::test
{
// Two channel buffers that a stage processes in place.
struct StereoBlock
{
    std::vector<float> left, right;

    explicit StereoBlock (int n, const std::function<float (int channel, int index)>& fill = {})
        : left ((size_t)n), right ((size_t)n)
    {
        if (fill)
            for (int i = 0; i < n; ++i)
            {
                left[(size_t)i] = fill (0, i);
                right[(size_t)i] = fill (1, i);
            }
    }

    float* channels[2] = { nullptr, nullptr };

    float* const* pointers()
    {
        // Refreshed on each call, because a copied block would otherwise still point into the
        // vectors of its source.
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }

    int size() const { return (int)left.size(); }
};

inline float sine (double frequency, double rate, int index, float amplitude = 1.0f)
{
    return amplitude * (float)std::sin (2.0 * M_PI * frequency * index / rate);
}

// RMS in dB of a range of samples.
inline double rmsDb (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double)x[(size_t)i] * x[(size_t)i];
    // The tiny offset makes silence read −300 dB instead of minus infinity.
    return 10.0 * std::log10 (sum / (to - from) + 1.0e-30);
}
} // namespace daskel::test
