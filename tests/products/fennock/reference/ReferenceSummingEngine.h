#pragma once

// The summing engine as it stood before its block rewrite, one sample at a
// time: the reference the engine in products/fennock/dsp is held to
// (FennockReferenceTest).

#include "tests/products/fennock/reference/ReferenceBusChain.h"
#include "tests/products/fennock/reference/ReferenceChannelStrip.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fennockref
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
class SummingEngine
{
public:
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
    std::array<std::vector<float>, 2> dry;
    int subBlockSize = 16;
    float bypassMix = -1.0f, bypassStep = 0.0f;
};
} // namespace fennockref
