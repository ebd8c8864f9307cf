// The tank's audio path, chunk by chunk (see FdnTank.h).

#include "shared/dsp/core/ChunkLoop.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/FdnTankTables.h"

#include <algorithm>

namespace cavorn::dsp
{

using talvane::dsp::flushTiny;
using talvane::dsp::stepToward;

namespace
{
// The glide moves a delay by at most this many samples per sample, so a change of 10 samples takes
// 500 samples, with a pitch shift of about 2 % while it lasts.
constexpr float kGlidePerSample = 0.02f;
// 1/√8: the unscaled eight-point transform multiplies energy by 8, and this factor brings the mix
// back to unit gain in the loop.
constexpr float kHadamardScale = 0.35355338f;
} // namespace

int FdnTank::chunkLength (int wanted) const noexcept
{
    // A cubic read of whole delay d at chunk sample k reaches forward to the sample written at k − d, an allpass
    // read L behind to k − L − 1; both must come from before the chunk.
    float shortest = currentDelay[0];
    for (int i = 0; i < numLines; ++i)
    {
        // The glide passes through every value between current and target, so the smaller of the
        // two bounds the whole move. The old tap counts only while its fade is running.
        float lowest = std::min (currentDelay[i], targetDelay[i]);
        if (fadePosition[i] < 1.0f)
            lowest = std::min (lowest, oldDelay[i]);
        shortest = std::min (shortest, lowest);
    }

    int limit = std::min (wanted, maxChunk);
    // Modulation can shorten a read by reach(), and the cubic needs one newer sample. A shortest
    // delay of 50 with a reach of 8 allows 50 − 8 − 1 = 41 samples.
    limit = std::min (limit, (int)std::max (shortest - modulation.reach() - 1.0f, 1.0f));
    // With an allpass length of 5, chunk sample 5 reads the sample just before the chunk, so 6
    // samples fit and a seventh would need one not yet written.
    for (int i = 0; i < numLines; ++i)
        limit = std::min (limit, allpassLength[i] + 1);
    return std::max (limit, 1);
}

// The length is worked out from the current delays and fades, which move as chunks are processed,
// so it can differ from one chunk to the next.
void FdnTank::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    talvane::dsp::forEachChunk (
        n, [this] (int left) { return chunkLength (left); },
        [&] (int at, int length) { processChunk (inL + at, inR + at, outL + at, outR + at, length); });
}

// Reads one line that is neither fading nor frozen into scratch.read, moving its delay toward the
// target before each read and adding that sample's modulation offset. Both paths follow the same
// positions; they differ in how they treat a line that is not yet filled far enough.
TALVANE_SIMD_CLONES void FdnTank::readGliding (int i, int n) noexcept
{
    const auto& line = lines[(size_t)i];
    const int at = line.getWriteIndex();
    const float target = targetDelay[i];
    const float* offsets = scratch.offsets + i;
    float* out = scratch.read[i];
    float current = currentDelay[i];

    const float farthest = std::max (current, target) + modulation.reach() + 1.0f;
    // After a clear the line may hold fewer samples than the deepest read needs. These reads take
    // the fill count, raised by k because sample k would see k more samples written.
    if (!line.reaches ((int)farthest + 2))
    {
        const int filled = line.getFilled();
        for (int k = 0; k < n; ++k)
        {
            current = stepToward (current, target, kGlidePerSample);
            out[k] = line.readCubicAt (at + k, std::max (current + offsets[k * numLines], 1.0f), filled + k);
        }
        currentDelay[i] = current;
        return;
    }

    // Inside the written part: positions first, then the reads four at a time.
    float* position = scratch.position;
    // A delay at rest needs no stepping, which leaves a loop without state carried from sample to
    // sample.
    if (current == target)
    {
        for (int k = 0; k < n; ++k)
            position[k] = std::max (current + offsets[k * numLines], 1.0f);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            current = stepToward (current, target, kGlidePerSample);
            position[k] = std::max (current + offsets[k * numLines], 1.0f);
        }
    }

    // Positions are at least 1, so the cast rounds down: 100.25 becomes whole 100 and fraction
    // 0.25.
    for (int k = 0; k < n; ++k)
    {
        const auto whole = (int)position[k];
        scratch.fraction[k] = position[k] - (float)whole;
        scratch.start[k] = line.windowStart (at + k, whole);
    }
    DelayLine::cubicWindows (line.data(), scratch.start, scratch.fraction, out, n);

    currentDelay[i] = current;
}

void FdnTank::readFading (int i, int n, bool frozen) noexcept
{
    // The general case, sample by sample: a smoothstep from the old tap to the new one, then on as usual.
    const auto& line = lines[(size_t)i];
    // The chunk is written after all reads, so the write index stands still here and at + k plays
    // the part of the index at sample k.
    const int at = line.getWriteIndex();
    const int filled = line.getFilled();
    float* out = scratch.read[i];
    float x = fadePosition[i];
    float current = currentDelay[i];

    for (int k = 0; k < n; ++k)
    {
        if (x < 1.0f)
        {
            // The weight uses the position before this step, so a new fade starts wholly on the
            // old tap. At 0.25 the new tap weighs (3 − 0.5) · 0.0625 ≈ 0.156, and at 0.5 exactly
            // half.
            const float from = x;
            x = std::min (x + fadeIncrement, 1.0f);
            // While frozen, generate() has not filled the offsets, so a fading line draws its own
            // here. Both taps share the one offset and move together.
            const float o = frozen ? modulation.next (i) : scratch.offsets[k * numLines + i];
            const float yNew = line.readCubicAt (at + k, std::max (current + o, 1.0f), filled + k);
            const float yOld = line.readCubicAt (at + k, std::max (oldDelay[i] + o, 1.0f), filled + k);
            out[k] = yOld + (yNew - yOld) * (3.0f - 2.0f * from) * from * from;
        }
        else if (frozen)
        {
            // Integer reads copy samples unchanged, so a frozen loop loses no treble to
            // interpolation however often it goes round.
            out[k] = line.readIntAt (at + k, std::max ((int)current, 1), filled + k);
        }
        else
        {
            // Gliding starts only once the fade is over; during it the new tap stays at
            // currentDelay.
            current = stepToward (current, targetDelay[i], kGlidePerSample);
            out[k] =
                line.readCubicAt (at + k, std::max (current + scratch.offsets[k * numLines + i], 1.0f), filled + k);
        }
    }

    fadePosition[i] = x;
    currentDelay[i] = current;
}

void FdnTank::readLines (int n, bool frozen) noexcept
{
    // Frozen lines stand still: no modulation, integer reads.
    if (!frozen)
        modulation.generate (scratch.offsets, n);

    for (int i = 0; i < numLines; ++i)
    {
        // A running fade comes before the freeze, so a line caught halfway finishes its cross-fade
        // and only then stands still.
        if (fadePosition[i] < 1.0f)
        {
            readFading (i, n, frozen);
        }
        else if (frozen)
        {
            const auto& line = lines[(size_t)i];
            // Only the read position is truncated. currentDelay keeps its fraction, so gliding
            // resumes from it after the freeze.
            const int d = std::max ((int)currentDelay[i], 1);
            for (int k = 0; k < n; ++k)
                scratch.read[i][k] = line.readIntAt (line.getWriteIndex() + k, d, line.getFilled() + k);
        }
        else
        {
            readGliding (i, n);
        }
    }
}

void FdnTank::regenerate (int n) noexcept
{
    // With both gains negligible the shifter and filters are skipped and keep their state.
    // meanOutput still follows the lines, so the first sample after a gain returns is fed the
    // right value.
    if (feedGain <= 1.0e-4f && selfFeedbackGain <= 1.0e-4f)
    {
        std::fill (scratch.regeneration, scratch.regeneration + n, 0.0f);
        meanOutput = scratch.mean[n - 1];
        return;
    }

    // Fed by the previous sample's mean line output, so it runs sample by sample.
    shifter.plan (n);
    for (int k = 0; k < n; ++k)
    {
        float q = shifter.process (feedGain * meanOutput + selfFeedbackGain * lastRegeneration);
        q = regenHighPass.process (q);
        q = regenLowShelf.process (q);
        q = regenHighShelf.process (q);
        q = regenLowPass.process (q);

        // One-pole DC blocker: a constant q makes the difference zero, and dcState then decays by
        // dcCoefficient per sample. This keeps an offset from building up round the feedback path.
        dcState = flushTiny (dcCoefficient * dcState + (q - dcPreviousInput));
        dcPreviousInput = q;
        lastRegeneration = dcState;
        // The 0.7 applies to what enters the lines; the self-feedback takes dcState unscaled.
        scratch.regeneration[k] = 0.7f * dcState;
        // Stored after use, so sample k is fed by the mean of sample k − 1, across chunk borders
        // too.
        meanOutput = scratch.mean[k];
    }
}

// The order of steps matters: the reads fill scratch.read, the outputs and the mean are taken from
// it unmixed, then the transform overwrites it in place, and it finally carries the filtered
// samples to the line writes.
TALVANE_SIMD_CLONES void FdnTank::processChunk (const float* inL, const float* inR, float* outL, float* outR,
                                                int n) noexcept
{
    // Bloom path: the mid signal smeared by two diffusers joins the direct input.
    float* a = scratch.injectionA;
    float* c = scratch.injectionC;
    for (int k = 0; k < n; ++k)
        a[k] = (inL[k] + inR[k]) * 0.5f;
    for (auto& d : diffusers)
        d.process (a, n);

    // A bloomMix of 0.25 feeds 75 % of each channel and 25 % of the smeared mid signal.
    const float direct = 1.0f - bloomMix;
    for (int k = 0; k < n; ++k)
    {
        // a still holds the smeared mid signal here, so it must be read before the next line
        // overwrites it.
        const float b = a[k] * bloomMix;
        a[k] = 0.35f * (direct * inL[k] + b);
        c[k] = 0.35f * (direct * inR[k] + b);
    }

    readLines (n, settings.freezeAmount > 0.999f);

    // Line outputs, summed line by line in order for every sample.
    auto& read = scratch.read;
    for (int k = 0; k < n; ++k)
        scratch.mean[k] = outL[k] = outR[k] = 0.0f;
    for (int i = 0; i < numLines; ++i)
        for (int k = 0; k < n; ++k)
        {
            scratch.mean[k] += read[i][k];
            outL[k] += leftWeights[i] * read[i][k];
            outR[k] += rightWeights[i] * read[i][k];
        }
    for (int k = 0; k < n; ++k)
    {
        scratch.mean[k] *= 0.125f;
        outL[k] *= 0.4f;
        outR[k] *= 0.4f;
    }

    // Needs the finished mean, and must run before the allpass loop, which injects its result.
    regenerate (n);

    // In-place Walsh-Hadamard transform across the lines: Sylvester order, entry (r, c) = +1 when
    // popcount (r & c) is even.
    for (int span = 1; span < numLines; span <<= 1)
        for (int i = 0; i < numLines; i += span << 1)
            for (int j = i; j < i + span; ++j)
                for (int k = 0; k < n; ++k)
                {
                    const float x = read[j][k];
                    const float y = read[j + span][k];
                    read[j][k] = x + y;
                    read[j + span][k] = x - y;
                }

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = allpassLines[(size_t)i];
        float* delayed = scratch.allpassRead[i];
        line.readIntAhead (allpassLength[i], delayed, n);

        // Injection pattern a, −a, a, −a, c, c, −c, −c (a and c already carry the 0.35).
        const float* injection = i < 4 ? a : c;
        const bool negative = i < 4 ? (i & 1) != 0 : i >= 6;
        const float g = allpassCoefficient[i];
        const float r = kRegenerationInjection[i];

        for (int k = 0; k < n; ++k)
        {
            const float input =
                (negative ? -injection[k] : injection[k]) + read[i][k] * kHadamardScale + scratch.regeneration[k] * r;
            // Allpass step, with delayed reused to hold the new v for the write below. With g =
            // 0.5 and empty memory, an input of 1 gives v = 1 and output −0.5; when that v comes
            // back with no new input, the output is 1 − 0.5 · 0.5 = 0.75.
            const float v = input + g * delayed[k];
            scratch.lanes[k][i] = delayed[k] - g * v;
            delayed[k] = v;
        }

        line.write (delayed, n);
    }

    // The decay filters run on all eight lines of a sample at once, which is why the allpass loop
    // stored its output sample-major.
    decayLanes.process (scratch.lanes, n);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < numLines; ++i)
            read[i][k] = flushTiny (scratch.lanes[k][i]);

    // Written last because the writes advance the index and fill count that the reads above rely
    // on.
    for (int i = 0; i < numLines; ++i)
        lines[(size_t)i].write (read[i], n);
}

} // namespace cavorn::dsp
