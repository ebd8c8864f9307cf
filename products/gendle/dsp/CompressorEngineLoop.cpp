// The compressor's sample loop: the left, right and linked detection paths
// side by side in the lanes of one vector, through level, detector, static
// curve, gain and colour, in the arithmetic of one path at a time.

#include "products/gendle/dsp/CompressorDetectorLanes.h"
#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorLanes.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

void CompressorEngine::processPart (float* const* channels, int n, int m, const float* const* sidechain,
                                    int sidechainChannels, bool silentInput) noexcept
{
    chunk = {};
    if (n <= 0 || m <= 0)
        return;

    for (int c = 0; c < n; ++c)
    {
        float* x = channels[c];
        float* dry = dryBuffer.getWritePointer (c);
        for (int j = 0; j < m; ++j)
        {
            const float v = talvane::dsp::finiteOrZero (x[j]);
            x[j] = v;
            dry[j] = silentInput ? 0.0f : v;
        }
    }

    ChunkPlan part = plan;
    part.sidechain = sidechain;
    part.sidechainChannels = sidechainChannels;
    part.external = cell.extSc && sidechain != nullptr && sidechainChannels > 0;

    // One loop per mode and channel count. A feedback detector behind the high-pass waits on each filtered output
    // sample; every other part runs in passes.
    const auto processSamplesIn = [&] (auto mode)
    {
        constexpr int Mode = decltype (mode)::value;
        constexpr bool feedbackMode = Mode == modeFet || Mode == modeOpto || Mode == modeTube;
        const bool samples = feedbackMode && part.filterOn && !part.external;
        if (n == 2)
            samples ? processSamples<Mode, 2> (channels, m, part) : processInPasses<Mode, 2> (channels, m, part);
        else
            samples ? processSamples<Mode, 1> (channels, m, part) : processInPasses<Mode, 1> (channels, m, part);
    };

    switch (cell.mode)
    {
    case modeFet:
        processSamplesIn (std::integral_constant<int, modeFet>{});
        break;
    case modeOpto:
        processSamplesIn (std::integral_constant<int, modeOpto>{});
        break;
    case modeTube:
        processSamplesIn (std::integral_constant<int, modeTube>{});
        break;
    case modeClean:
        processSamplesIn (std::integral_constant<int, modeClean>{});
        break;
    default:
        processSamplesIn (std::integral_constant<int, -1>{});
        break;
    }

    // Meters from the part's input and output, four samples at a time (parts hold whole groups of four but the
    // last one).
    using namespace compressor_loop;
    Lanes inPeak = splat (0.0f), outPeak = inPeak, in2 = inPeak, out2 = inPeak;
    for (int c = 0; c < n; ++c)
    {
        const float* d = dryBuffer.getReadPointer (c);
        const float* y = channels[c];
        int j = 0;
        for (; j + 4 <= m; j += 4)
        {
            const Lanes a = loadLanes (d + j), b = loadLanes (y + j);
            inPeak = maxOf (inPeak, absOf (a));
            outPeak = maxOf (outPeak, absOf (b));
            in2 += a * a;
            out2 += b * b;
        }
        for (; j < m; ++j)
        {
            const Lanes a = { d[j], 0.0f, 0.0f, 0.0f }, b = { y[j], 0.0f, 0.0f, 0.0f };
            inPeak = maxOf (inPeak, absOf (a));
            outPeak = maxOf (outPeak, absOf (b));
            in2 += a * a;
            out2 += b * b;
        }
    }
    const auto largest = [] (Lanes x) { return std::max (std::max (x[0], x[1]), std::max (x[2], x[3])); };
    const auto sum = [] (Lanes x) { return ((double)x[0] + (double)x[1]) + ((double)x[2] + (double)x[3]); };
    chunk.inputPeak = largest (inPeak);
    chunk.outputPeak = largest (outPeak);
    chunk.inputSquares = sum (in2);
    chunk.outputSquares = sum (out2);
}

// Lanes: left, right, linked, linked (a mono part runs its one channel in the left and right lanes alike and
// keeps only the left's state).
template <int Mode, int n>
void CompressorEngine::processSamples (float* const* channels, int m, const ChunkPlan& part) noexcept
{
    using namespace compressor_loop;
    constexpr bool opto = Mode == modeOpto;
    const auto curve = CurveConstants::of<Mode> (part.curve);
    const float link = part.link, optoOffset = part.optoOffset;
    const bool fullLink = link == 1.0f;
    const bool external = part.external, filterOn = part.filterOn, scListen = cell.scListen;
    const float fetBase = 0.25f + 0.02f * std::max (0.0f, cell.input);
    const float fetScale = part.fetAll ? 2.5f : 1.0f;
    const float* dry[2] = { dryBuffer.getReadPointer (0), dryBuffer.getReadPointer (n > 1 ? 1 : 0) };
    const float* key[2] = {};
    if (external)
        for (int c = 0; c < 2; ++c)
            key[c] = part.sidechain[std::min (n > 1 ? c : 0, part.sidechainChannels - 1)];

    DetectorLanes det (detectors[0], detectors[n > 1 ? 1 : 0], detectors[2]);
    Lanes previous = { previousGainDb[0], previousGainDb[n > 1 ? 1 : 0], previousLinkedGainDb, previousLinkedGainDb };
    Lanes back = { feedback[0], feedback[n > 1 ? 1 : 0], 0.0f, 0.0f };
    Lanes backDb = { feedbackHeardDb (0, 0.0f), feedbackHeardDb (n > 1 ? 1 : 0, 0.0f), 0.0f, 0.0f };
    constexpr bool feedbackMode = Mode == modeFet || Mode == modeOpto || Mode == modeTube;
    Lanes reduction = splat (0.0f);

    for (int j = 0; j < m; ++j)
    {
        const float gi = inputGain.getNextValue();
        const float go = outputGain.getNextValue();
        const float w = wet.getNextValue();
        const float bw = bypassWet.getNextValue();

        const Lanes d = { dry[0][j], dry[1][j], 0.0f, 0.0f };
        const Lanes input = d * gi;
        // Feedback modes detect from the previous processed sample, whose level the colour stage gave; CLEAN
        // feeds forward.
        Lanes db = backDb, listened = back;
        if (external || filterOn || !feedbackMode)
        {
            Lanes source = input;
            if (external)
                source = finiteOrZeroOf (Lanes{ key[0][j], key[1][j], 0.0f, 0.0f });
            else if (feedbackMode)
                source = back;
            if (filterOn)
            {
                const auto filtered =
                    sidechainFilter.process (Lanes{ source[0], n > 1 ? source[1] : source[0], 0.0f, 0.0f });
                source[0] = filtered[0];
                source[1] = filtered[n > 1 ? 1 : 0];
            }
            listened = source;
            db = decibelsShort (absOf (source));
        }
        // Zero and denormals come out of the short logarithm far below the floor.
        db = maxOf (splat (kLoopFloorDb), db);
        if constexpr (opto)
            db += optoOffset;
        const Lanes g = det.gainDb<Mode> (db, curve, previous, link, fullLink);
        reduction = select (reduction < -g, -g, reduction);

        // Past the floor the gain is muted, whatever the power made of it; above it g / 6.02 lies in (-17, 0].
        const Lanes gain = (Lanes)((LaneInts)exp2ShortInRange (g * 0.16609640f) & (LaneInts)(g > kLoopFloorDb));
        const Lanes y = colourOf<Mode> (gain * input, -g, fetBase, fetScale, backDb);
        back = y;

        const Lanes r = scListen ? listened : d + (go * y - d) * w;
        const Lanes out = finiteOrZeroOf (d + (r - d) * bw);
        channels[0][j] = out[0];
        if constexpr (n > 1)
            channels[1][j] = out[1];
    }

    if constexpr (!feedbackMode)
        backDb = decibelsShort (absOf (back));
    det.storeTo (detectors[0], 0);
    previousGainDb[0] = previous[0];
    feedback[0] = back[0];
    feedbackDb[0] = backDb[0];
    feedbackOffsetDb = 0.0f;
    if (n > 1)
    {
        det.storeTo (detectors[1], 1);
        previousGainDb[1] = previous[1];
        feedback[1] = back[1];
        feedbackDb[1] = backDb[1];
    }
    det.storeTo (detectors[2], 2);
    previousLinkedGainDb = previous[2];

    chunk.gainReductionDb = std::max (0.0f, std::max (reduction[0], reduction[n > 1 ? 1 : 0]));
}
