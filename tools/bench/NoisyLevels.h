#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace talvane::bench
{
// An analyser-like curve across `width`: a random walk with jitter, `n` points.
inline std::vector<juce::Point<float>> noisyLevels (int n, float width, float height, int seed)
{
    juce::Random random (seed);
    std::vector<juce::Point<float>> points;
    float level = 0.5f;
    for (int i = 0; i < n; ++i)
    {
        level = juce::jlimit (0.05f, 0.95f, level + 0.08f * (random.nextFloat() - 0.5f));
        const float t = (float)i / (float)(n - 1);
        points.push_back ({ width * t, height * (level + 0.06f * (random.nextFloat() - 0.5f)) });
    }
    return points;
}
} // namespace talvane::bench
