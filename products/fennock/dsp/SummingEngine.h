#pragma once

#include "products/fennock/dsp/BusChain.h"
#include "products/fennock/dsp/ChannelStrip.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fennock::dsp
{
// One block's settings for either mode.
struct BlockSettings
{
    bool busMode = false;
    bool bypass = false;
    ChannelSettings channel;
    BusSettings bus;
};

// The block frame both modes share: input cleaning, sub-blocks no longer than
// the prepared size, the mode's path, a 12 ms bypass crossfade to the dry
// input and the output peaks. No allocation after prepare.
//
// Settings are taken, and the per-sub-block smoothing steps, at every
// controlGrid-th sample counted from prepare; sub-blocks never cross such a
// point, so the output does not depend on how the host cuts its blocks.
class SummingEngine
{
public:
    static constexpr int controlGrid = 64;

    struct Peaks
    {
        float left = 0.0f, right = 0.0f;
    };

    SummingEngine();

    void prepare (double sampleRate, int channels, int maxBlock);

    // The seed of the SPACE factors, checked at the start of every block.
    void setSpaceSeed (std::uint64_t seed) noexcept { bus.setSpaceSeed (seed); }

    // Processes in place; false (and nothing touched) for an empty block.
    bool process (float* const* channels, int numChannels, int numSamples, const BlockSettings& settings,
                  Peaks& peaks) noexcept;

    ChannelStrip channel;
    BusChain bus;

private:
    void beginCell (const BlockSettings& settings) noexcept;

    std::array<std::vector<float>, 2> dry;
    int subBlockSize = 16;
    BlockSettings cell;
    int gridPosition = 0;
    float bypassMix = -1.0f, bypassStep = 0.0f;
};
} // namespace fennock::dsp
