/*
 * Runs a stereo plate reverb whose two halves feed each other. The mono input is low-passed and
 * diffused, then added to the other half's tail; the sum passes the modulated all-pass into delay
 * 1, a decay filter, the tank all-pass, delay 2 and a second decay filter, whose output is the new
 * tail. prepare() must come first, as it sets the lengths, ring sizes and limits the rest relies
 * on. setParameters() then updates coefficients and decay gains between blocks, and process() cuts
 * a block into chunks short enough to run stage by stage.
 */
#include "shared/dsp/reverb/Plate.h"
#include "shared/dsp/core/ChunkLoop.h"
#include "shared/dsp/core/SimdClones.h"

#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/PlateTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace cavorn::dsp
{

using talvane::dsp::flushTiny;

namespace
{
// Rounds to the nearest sample and sets the lowest bit, so the length is odd and at least 1 for
// the table's values: at 48 kHz, 672 scales to 1083.8, rounds to 1084 and becomes 1085.
inline int scaledLength (int reference, double scale)
{
    return (int)std::lround (reference * scale) | 1;
}
} // namespace

void Plate::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const double scale = sampleRate / kPlateReferenceRate;

    for (int k = 0; k < 4; ++k)
    {
        inputDiffuserLengths[k] = scaledLength (kPlateInputDiffuserLengths[k], scale);
        inputDiffusers[k].line.setSize (inputDiffuserLengths[k] + 12);
        inputDiffusers[k].coefficient = kPlateInputDiffuserCoefficients[k];
    }

    for (int h = 0; h < 2; ++h)
    {
        modulatedLength[h] = scaledLength (kPlateModulatedLengths[h], scale);
        delay1Length[h] = scaledLength (kPlateDelay1Lengths[h], scale);
        allpassLength[h] = scaledLength (kPlateAllpassLengths[h], scale);
        delay2Length[h] = scaledLength (kPlateDelay2Lengths[h], scale);

        // The modulated all-pass reads up to its length plus the LFO excursion.
        modulatedAllpass[h].line.setSize (modulatedLength[h] + 68);
        delay1[h].setSize (delay1Length[h] + 12);
        tankAllpass[h].line.setSize (allpassLength[h] + 12);
        delay2[h].setSize (delay2Length[h] + 12);

        // The samples in one pass through this half, from which setParameters() derives the loss
        // its filters must supply.
        loopLength[h] = (float)(modulatedLength[h] + delay1Length[h] + allpassLength[h] + delay2Length[h]);
    }

    for (int k = 0; k < 7; ++k)
    {
        leftTaps[k] = scaledLength (kPlateLeftTaps[k].referenceOffset, scale);
        rightTaps[k] = scaledLength (kPlateRightTaps[k].referenceOffset, scale);
    }

    // The exponent is rounded to float before the exponential.
    bandwidthCoef = 1.0f - std::exp ((float)(-69115.038378975441 / sampleRate));

    lfoRate[0] = lfoRate[1] = sampleRate;
    lfoPhase[0] = 0.0f;
    lfoPhase[1] = 0.25f;
    lfoIncrement[0] = (float)(0.998 / sampleRate);
    lfoIncrement[1] = (float)(1.076 / sampleRate);

    for (int f = 0; f < 4; ++f)
    {
        decayFilters[(size_t)f].prepare (sampleRate);
        decayLanes.load (f, decayFilters[(size_t)f]);
    }

    // A tap read after a chunk's writes must not reach a sample the chunk has overwritten.
    tapChunkLimit = maxChunk;
    for (int k = 0; k < 7; ++k)
        for (const auto& [tap, offset] :
             { std::pair (kPlateLeftTaps[k], leftTaps[k]), std::pair (kPlateRightTaps[k], rightTaps[k]) })
        {
            const int size = tap.line == PlateTapLine::delay1        ? delay1[tap.half].getSize()
                             : tap.line == PlateTapLine::tankAllpass ? tankAllpass[tap.half].line.getSize()
                                                                     : delay2[tap.half].getSize();
            tapChunkLimit = std::min (tapChunkLimit, size - offset);
        }

    // A negative time marks "no settings yet": it makes the next setParameters() see a change in
    // the bands and fit all slots as a first run. The NaNs below do the same for the all-pass
    // coefficients, since NaN compares unequal to everything.
    std::fill (std::begin (lastBandTimes), std::end (lastBandTimes), -1.0f);
    coefficientsFor[0] = coefficientsFor[1] = std::numeric_limits<float>::quiet_NaN();
    for (auto& slot : schedule.slots)
    {
        slot.cooldown = 0;
        slot.deferred = false;
    }

    clear();
}

// Empties the audio state only; LFO phases, all-pass coefficients and the refit schedule carry on
// as they were.
void Plate::clear() noexcept
{
    bandwidthState = 0.0f;

    for (auto& d : inputDiffusers)
        d.line.clear();

    for (int h = 0; h < 2; ++h)
    {
        modulatedAllpass[h].line.clear();
        tankAllpass[h].line.clear();
        delay1[h].clear();
        delay2[h].clear();
        lastOutput[h] = 0.0f;
    }

    for (auto& f : decayFilters)
        f.clearState();
    decayLanes.clearState();
}

void Plate::setParameters (const PlateSettings& s)
{
    settings = s;

    // A NaN or infinity would circulate in the feedback loop for good, so the tank is emptied once
    // one shows up in the tails or filter states.
    if (!std::isfinite (lastOutput[0]) || !std::isfinite (lastOutput[1]) || decayLanes.hasNonFiniteState())
        clear();

    // The 692.8 Hz band's decay sets both tank all-pass coefficients, below their diffusion caps.
    const float T = std::max (s.bandTimes[2], 0.05f) * 0.35f;
    const auto fs = (float)sampleRate;

    if (T != coefficientsFor[0] || s.diffusion != coefficientsFor[1])
    {
        coefficientsFor[0] = T;
        coefficientsFor[1] = s.diffusion;
        const float capA = 0.55f + 0.25f * s.diffusion;
        const float capB = 0.30f + 0.22f * s.diffusion;

        for (int h = 0; h < 2; ++h)
        {
            // The power gives the gain that falls 60 dB in T seconds at this delay. With 2 s and
            // diffusion 0.75 at 48 kHz, T is 0.7 and half A's length 1085 gives 0.80, which capA
            // holds at 0.7375.
            modulatedAllpass[h].coefficient =
                -std::min (std::pow (10.0f, -3.0f * ((float)modulatedLength[h] / fs) / T), capA);
            tankAllpass[h].coefficient = std::min (std::pow (10.0f, -3.0f * ((float)allpassLength[h] / fs) / T), capB);
        }
    }

    lfoIncrement[0] = (float)((double)(float)(s.modRate * 0.998) / lfoRate[0]);
    lfoIncrement[1] = (float)((double)(float)(s.modRate * 1.076) / lfoRate[1]);

    // The sweep is 12 samples at 48 kHz and full depth, 24 at 96 kHz, and shrinks to 0 as the
    // freeze closes.
    excursion = (float)(sampleRate / 48000.0) * 12.0f * s.modDepth * (1.0f - s.freezeAmount);

    // Must be read before the copy below overwrites the −1 left by prepare().
    const bool first = lastBandTimes[0] < 0.0f;

    bool changed = false;
    // Changes within 0.2 % (4 ms at 2 s) are ignored. The comparison is with the last accepted
    // times, so a slow drift adds up until it triggers a refit.
    for (int b = 0; b < 6; ++b)
        changed = changed || std::abs (s.bandTimes[b] - lastBandTimes[b]) > 0.002f * lastBandTimes[b];

    if (changed)
    {
        std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (lastBandTimes));
        schedule.markAllPending();
    }

    // Runs on every call, even with no band changed, because it also carries on the gain smoothing
    // and fits still pending. As an example of a target, half A's loop is 17172 samples at 48 kHz;
    // with a 2 s band each filter gets 17172 · 0.5 · −60 / (2 · 48000), about −5.37 dB.
    schedule.update (
        first, s.freezeAmount,
        [this, fs] (int h, float* targets)
        {
            // Each of the half's two filters takes half of the loss over the half's loop.
            for (int b = 0; b < 6; ++b)
                targets[b] = (loopLength[h] * 0.5f * -60.0f) / (std::max (lastBandTimes[b], 0.05f) * fs);
        },
        [this] (int h) -> BandDecayFit& { return decayFilters[(size_t)(2 * h)]; },
        [this] (int h, const float* gains)
        {
            // One fit serves both filters of the half. The audio runs through decayLanes, so gains
            // applied to a filter are heard only after its lane is loaded again.
            for (int f = 2 * h; f < 2 * h + 2; ++f)
            {
                decayFilters[(size_t)f].apply (gains);
                decayLanes.load (f, decayFilters[(size_t)f]);
            }
        });
}

int Plate::chunkLength (int wanted) const noexcept
{
    // Every read inside the loop must reach a sample written before the chunk.
    int limit = std::min ({ wanted, maxChunk, tapChunkLimit });
    // The modulated all-pass counts with its shortest delay: 1085 samples less an excursion of 12
    // and one spare leaves 1072, so at 48 kHz maxChunk is the tighter bound.
    for (int h = 0; h < 2; ++h)
        limit = std::min (
            { limit, delay1Length[h], delay2Length[h], (int)((float)modulatedLength[h] - std::abs (excursion)) - 1 });
    return std::max (limit, 1);
}

void Plate::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    talvane::dsp::forEachChunk (
        n, [this] (int left) { return chunkLength (left); },
        [&] (int at, int length) { processChunk (inL + at, inR + at, outL + at, outR + at, length); });
}

// Filters u in place. When frozen, the delay stays at its whole-sample length and the LFO phase
// stands still, so the sweep resumes from there afterwards.
TALVANE_SIMD_CLONES void Plate::runModulatedAllpass (int h, float* u, int n, bool frozen) noexcept
{
    auto& section = modulatedAllpass[h];
    if (frozen)
    {
        section.process (u, n, modulatedLength[h]);
        return;
    }

    constexpr float twoPi = 6.2831853f;
    float m[maxChunk], v[maxChunk], delayed[maxChunk];
    float phase = lfoPhase[h];
    for (int k = 0; k < n; ++k)
    {
        phase += lfoIncrement[h];
        if (phase >= 1.0f)
            phase -= 1.0f;
        m[k] = phase;
    }
    lfoPhase[h] = phase;
    for (int k = 0; k < n; ++k)
        m[k] = (float)modulatedLength[h] + talvane::dsp::sinZeroToTwoPi (twoPi * m[k]) * excursion;

    const auto& line = section.line;
    // Position and fill count are taken before the chunk; adding k gives what they would be had
    // the samples been written one by one.
    const int at = line.getWriteIndex();
    const int written = line.getFilled();

    // The vectorised read needs enough history for the longest swept delay. Until the line has
    // filled that far, the slower read is told how many samples exist.
    if (line.reaches (modulatedLength[h] + (int)std::abs (excursion) + 3))
    {
        float fraction[maxChunk];
        int start[maxChunk];
        for (int k = 0; k < n; ++k)
        {
            const auto whole = (int)m[k];
            fraction[k] = m[k] - (float)whole;
            start[k] = line.windowStart (at + k, whole);
        }
        DelayLine::cubicWindows (line.data(), start, fraction, delayed, n);
    }
    else
    {
        for (int k = 0; k < n; ++k)
            delayed[k] = line.readCubicAt (at + k, m[k], written + k);
    }

    const float g = section.coefficient;
    // All delayed values are already fetched, so the new line input x can be collected in v and
    // written in one go. This holds only because chunkLength() keeps the chunk shorter than the
    // delay.
    for (int k = 0; k < n; ++k)
    {
        const float x = u[k] + g * delayed[k];
        u[k] = delayed[k] - g * x;
        v[k] = x;
    }

    section.line.write (v, n);
}

// Replaces the contents of out with the signed sum of seven taps. The positions are indexed by
// line kind, then half, and date from before the chunk's writes, though the writes must be done by
// now.
void Plate::addTaps (const int* offsets, bool left, float* out, int n, const int (&at)[3][2],
                     const int (&written)[3][2]) const noexcept
{
    const auto* taps = left ? kPlateLeftTaps : kPlateRightTaps;
    float values[maxChunk];
    std::fill (out, out + n, 0.0f);

    for (int k = 0; k < 7; ++k)
    {
        const auto& tap = taps[k];
        const auto kind = (int)tap.line;
        const DelayLine& line = tap.line == PlateTapLine::delay1        ? delay1[tap.half]
                                : tap.line == PlateTapLine::tankAllpass ? tankAllpass[tap.half].line
                                                                        : delay2[tap.half];

        // Each read comes right after its sample's write.
        line.readIntRun (at[kind][tap.half] + 1, written[kind][tap.half] + 1, offsets[k], values, n);
        for (int j = 0; j < n; ++j)
            out[j] += tap.sign * values[j];
    }

    for (int j = 0; j < n; ++j)
        out[j] *= 0.6f;
}

TALVANE_SIMD_CLONES void Plate::processChunk (const float* inL, const float* inR, float* outL, float* outR,
                                              int n) noexcept
{
    float x[maxChunk];
    for (int k = 0; k < n; ++k)
    {
        bandwidthState += bandwidthCoef * ((inL[k] + inR[k]) * 0.5f - bandwidthState);
        x[k] = bandwidthState;
    }

    for (int k = 0; k < 4; ++k)
        inputDiffusers[k].process (x, n, inputDiffuserLengths[k]);

    // Where every line the output taps read stands before the chunk.
    int at[3][2], written[3][2];
    for (int h = 0; h < 2; ++h)
    {
        // This order must match the values of PlateTapLine, which addTaps() uses as the first
        // index.
        const DelayLine* tapLines[3] = { &delay1[h], &tankAllpass[h].line, &delay2[h] };
        for (int kind = 0; kind < 3; ++kind)
        {
            at[kind][h] = tapLines[kind]->getWriteIndex();
            written[kind][h] = tapLines[kind]->getFilled();
        }
    }

    // The four decay filters, fed by delay reads of samples from before the chunk (a read right after a
    // write reaches as far as one a sample earlier before it).
    float lanes[maxChunk][4];
    float column[maxChunk];
    for (int h = 0; h < 2; ++h)
    {
        // Lane 2h takes delay 1 and lane 2h + 1 takes delay 2, matching the filter order. Both
        // reads come before this chunk's writes to the same lines.
        delay1[h].readIntAhead (delay1Length[h] - 1, column, n);
        for (int k = 0; k < n; ++k)
            lanes[k][2 * h] = column[k];
        delay2[h].readIntAhead (delay2Length[h] - 1, column, n);
        for (int k = 0; k < n; ++k)
            lanes[k][2 * h + 1] = column[k];
    }

    float a[2][maxChunk], tail[2][maxChunk];
    decayLanes.process (lanes, n);
    for (int k = 0; k < n; ++k)
    {
        for (int h = 0; h < 2; ++h)
        {
            a[h][k] = lanes[k][2 * h];
            tail[h][k] = flushTiny (lanes[k][2 * h + 1]);
        }
    }

    for (int h = 0; h < 2; ++h)
    {
        tankAllpass[h].process (a[h], n, allpassLength[h]);
        delay2[h].write (a[h], n);
    }

    // Half A takes half B's previous sample, half B half A's current one.
    const bool frozen = settings.freezeAmount > 0.999f;
    float u[2][maxChunk];
    for (int k = 0; k < n; ++k)
    {
        // The first sample takes the tail kept from the previous chunk, so the one-sample lag from
        // B to A does not depend on where chunks are cut.
        u[0][k] = x[k] + (k == 0 ? lastOutput[1] : tail[1][k - 1]);
        u[1][k] = x[k] + tail[0][k];
    }

    for (int h = 0; h < 2; ++h)
    {
        runModulatedAllpass (h, u[h], n, frozen);
        delay1[h].write (u[h], n);
        // Saved only after u is built, since the first sample above still needs the old value.
        lastOutput[h] = tail[h][n - 1];
    }

    addTaps (leftTaps, true, outL, n, at, written);
    addTaps (rightTaps, false, outR, n, at, written);
}

} // namespace cavorn::dsp
