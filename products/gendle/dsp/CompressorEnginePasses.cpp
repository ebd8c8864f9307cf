// The compressor's part in passes: the smoothed gains and the detector's input
// (where it does not wait on the output) for every sample first, then the
// detector loop, whose samples wait on each other, carrying only the level,
// the curve, the gain and (feedback modes) the coloured output's level; then
// the colour, the gains and the mix four samples at a time.

#include "products/gendle/dsp/CompressorDetectorLanes.h"
#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorEngineGroup.h"
#include "products/gendle/dsp/CompressorLanes.h"

#include <algorithm>
#include <cmath>

namespace compressor_passes
{
using namespace talvane::dsp::lanes;

// The smoother's next values for a part, as getNextValue gives them.
void fillSmoothed (juce::LinearSmoothedValue<float>& smoother, float* out, int m) noexcept
{
    if (!smoother.isSmoothing())
    {
        std::fill (out, out + m, smoother.getTargetValue());
        return;
    }
    for (int j = 0; j < m; ++j)
        out[j] = smoother.getNextValue();
}

// Parts are cut at multiples of four from their start, the last group reaching past the part's end into the
// scratch (never past it: the grid is a multiple of four).
static_assert (CompressorEngine::controlGrid % 4 == 0);

} // namespace compressor_passes

template <int Mode, int n>
void CompressorEngine::processInPasses (float* const* channels, int m, const ChunkPlan& part) noexcept
{
    using namespace compressor_passes;
    using namespace compressor_loop;
    auto& s = scratch;
    fillSmoothed (inputGain, s.inputGain, m);
    fillSmoothed (outputGain, s.outputGain, m);
    fillSmoothed (wet, s.wet, m);
    fillSmoothed (bypassWet, s.bypassWet, m);
    for (int c = 0; c < n; ++c)
    {
        const float* d = dryBuffer.getReadPointer (c);
        for (int j = 0; j < m; ++j)
            s.input[c][j] = d[j] * s.inputGain[j];
    }

    constexpr bool feedbackMode = Mode == modeFet || Mode == modeOpto || Mode == modeTube;
    if (feedbackMode && !part.external)
    {
        detectFedBackIn (Mode, n, m, part, channels);
        endColour<n, true> (m);
        return;
    }

    // The detector hears the key or the input, through the high-pass (its state in locals, which the stores
    // below cannot touch).
    const float* source[2] = {};
    for (int c = 0; c < 2; ++c)
    {
        const int channel = n > 1 ? c : 0;
        source[c] = part.external ? part.sidechain[std::min (channel, part.sidechainChannels - 1)] : s.input[channel];
    }
    auto filter = sidechainFilter;
    for (int j = 0; j < m; ++j)
    {
        float heard[2];
        for (int c = 0; c < 2; ++c)
            heard[c] = part.external ? talvane::dsp::finiteOrZero (source[c][j]) : source[c][j];
        if (part.filterOn)
        {
            const auto filtered = filter.process (Lanes{ heard[0], heard[1], 0.0f, 0.0f });
            heard[0] = filtered[0];
            heard[1] = filtered[n > 1 ? 1 : 0];
        }
        s.listen[0][j] = heard[0];
        s.listen[1][j] = heard[1];
    }
    sidechainFilter = filter;
    const float offset = Mode == modeOpto ? part.optoOffset : 0.0f;
    for (int c = 0; c < n; ++c)
        for (int j = 0; j < m; j += 4)
        {
            // Zero and denormals come out of the short logarithm far below the floor.
            const Lanes db = maxOf (splat (compressor_loop::kLoopFloorDb),
                                    decibelsShort (compressor_loop::absOf (loadLanes (s.listen[c] + j))));
            _mm_store_ps (s.keyDb[c] + j, (__m128)(Mode == modeOpto ? db + offset : db));
        }
    detectFedForward<Mode, n> (m, part);
    colourAndMix<Mode, n, false> (channels, m);
}

// Lanes: left, right, linked, linked (a mono part runs its one channel in the left and right lanes alike and
// keeps only the left's state).
template <int Mode, int n> void CompressorEngine::detectFedForward (int m, const ChunkPlan& part) noexcept
{
    using namespace compressor_loop;
    auto& s = scratch;
    const auto curve = CurveConstants::of<Mode> (part.curve);
    const float link = part.link;
    const bool fullLink = link == 1.0f;
    const float* key[2] = { s.keyDb[0], s.keyDb[n > 1 ? 1 : 0] };

    DetectorLanes det (detectors[0], detectors[n > 1 ? 1 : 0], detectors[2]);
    Lanes previous = { previousGainDb[0], previousGainDb[n > 1 ? 1 : 0], previousLinkedGainDb, previousLinkedGainDb };
    Lanes reduction = splat (0.0f);

    for (int j = 0; j < m; ++j)
    {
        const Lanes db = { key[0][j], key[1][j], 0.0f, 0.0f };
        const Lanes g = det.gainDb<Mode> (db, curve, previous, link, fullLink);
        reduction = select (reduction < -g, -g, reduction);
        s.gainDb[0][j] = g[0];
        s.gainDb[1][j] = g[1];
    }

    det.storeTo (detectors[0], 0);
    previousGainDb[0] = previous[0];
    if (n > 1)
    {
        det.storeTo (detectors[1], 1);
        previousGainDb[1] = previous[1];
    }
    det.storeTo (detectors[2], 2);
    previousLinkedGainDb = previous[2];

    chunk.gainReductionDb = std::max (0.0f, std::max (reduction[0], reduction[n > 1 ? 1 : 0]));
}

template <int Mode, int n, bool fedBack> void CompressorEngine::colourAndMix (float* const* channels, int m) noexcept
{
    for (int j = 0; j < m; j += 4)
        colourAndMixGroup<Mode, n, fedBack> (channels, j, m);
    endColour<n, fedBack> (m);
}

#define GENDLE_PASSES(mode)                                                                                            \
    template void CompressorEngine::processInPasses<mode, 1> (float* const*, int, const ChunkPlan&) noexcept;          \
    template void CompressorEngine::processInPasses<mode, 2> (float* const*, int, const ChunkPlan&) noexcept;
GENDLE_PASSES (modeFet)
GENDLE_PASSES (modeOpto)
GENDLE_PASSES (modeTube)
GENDLE_PASSES (modeClean)
GENDLE_PASSES (-1)
