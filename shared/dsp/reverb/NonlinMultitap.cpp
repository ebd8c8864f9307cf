/*
 * Builds a reverb of fixed length from a pattern of taps instead of a feedback loop. The mid
 * signal passes through four diffusers in series, gains a little of the side signal for each
 * channel, and enters two delay lines, from which each output sums its taps. setShape computes
 * target delays and gains, glideTaps moves the current ones toward them, and readTap reads with
 * the result. prepare must run first, since it sizes the lines and places the taps.
 */
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/core/SimdClones.h"

#include "shared/dsp/core/ChunkLoop.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cavorn::dsp
{

using talvane::dsp::xorshift32;

namespace
{
// Diffuser times in seconds, as single-precision constants.
constexpr float kDiffuserSeconds[4] = { 0.0036f, 0.0047f, 0.0093f, 0.0127f };
constexpr float kDiffuserCoefficients[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
} // namespace

void NonlinMultitap::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Room for 2.4 seconds plus 68 samples: 115268 at 48 kHz.
    const int lineLength = 68 + (int)((double)2.4f * sampleRate);
    for (auto& line : lines)
        line.setSize (lineLength);

    for (int k = 0; k < 4; ++k)
    {
        // Lengths are made odd: at 48 kHz, 0.0036 s gives 172.8, rounded to 173, while 0.0047 s
        // gives 226 and becomes 227.
        int length = (int)std::lround (sampleRate * (double)kDiffuserSeconds[k]);
        if ((length & 1) == 0)
            ++length;
        diffuserLengths[k] = std::max (length, 3);
        inputDiffusers[k].line.setSize (diffuserLengths[k] + 12);
        inputDiffusers[k].coefficient = kDiffuserCoefficients[k];
    }

    // NaN defeats the early return in setShape, so the taps are recomputed for the new sample rate
    // even if the shape is the same.
    shapedFor[0] = shapedFor[1] = std::numeric_limits<float>::quiet_NaN();
    setShape (0.4f, 0.0f);

    // Taps start on their targets, so nothing glides in from zero after prepare.
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < numTaps; ++k)
        {
            currentDelay[j][k] = targetDelay[j][k];
            currentGain[j][k] = targetGain[j][k];
        }

    clear();
}

// Only audio is cleared; tap delays and gains keep their positions and any glide goes on.
void NonlinMultitap::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& d : inputDiffusers)
        d.line.clear();
}

void NonlinMultitap::setDiffusion (float c) noexcept
{
    inputDiffusers[0].coefficient = c;
    inputDiffusers[1].coefficient = c;
    inputDiffusers[2].coefficient = 0.85f * c;
    inputDiffusers[3].coefficient = 0.85f * c;
}

// a is the length in seconds over which the taps spread. b shapes their gains: zero is flat,
// positive falls away with time, and negative rises like a reversed tail.
void NonlinMultitap::setShape (float a, float b) noexcept
{
    // The same arguments give the same taps.
    if (a == shapedFor[0] && b == shapedFor[1])
        return;
    shapedFor[0] = a;
    shapedFor[1] = b;

    constexpr float pi = 3.14159265f;

    for (int j = 0; j < 2; ++j)
    {
        // Each call restarts from the same seed per channel, so changing a stretches the same
        // pattern instead of drawing a new one, while the two channels get different patterns.
        uint32_t state = kSeed + (uint32_t)j * kChannelSeedStep;
        float sum = 0.0f;

        for (int k = 0; k < numTaps; ++k)
        {
            state = xorshift32 (state);

            const float r = (float)(state & 0xFFFFu) / 65535.0f;
            // The random part moves a tap by less than the spacing: tap 0 falls between 0.6/33 and
            // 1.4/33 and tap 1 starts at 1.6/33, so taps keep their order.
            const float d = ((float)k + 0.6f + 0.8f * r) / 33.0f;
            targetDelay[j][k] = std::max ((float)((double)(d * a) * sampleRate), 2.0f);

            float g = 1.0f;
            // At b = 1 the gain is (1 − d)^4, so a tap halfway along gets 0.0625; b = −1 gives
            // d^4, the mirror image.
            if (b < 0.0f)
                g = std::pow (d, 1.0f - 3.0f * b);
            else if (b > 0.0f)
                g = std::pow (1.0f - d, 1.0f + 3.0f * b);

            // Fade the last 15 % of the length, or the first 15 % for reverse shapes.
            const float e = b < 0.0f ? 1.0f - d : d;
            // Raised cosine: the factor is 1 at e = 0.85, 0.5 at 0.925 and 0 at 1.
            if (e > 0.85f)
                g *= 0.5f + 0.5f * std::cos (pi * (e - 0.85f) / 0.15f);

            // The sign comes from bit 21, outside the 16 low bits that set the delay.
            targetGain[j][k] = (state & 0x200000u) != 0 ? -g : g;
            sum += g * g;
        }

        // Scales the gains so that their squares sum to 0.81, which keeps the level alike across
        // shapes. The test avoids dividing by zero when every gain is zero.
        if (sum > 0.0f)
        {
            const float norm = 0.9f / std::sqrt (sum);
            for (auto& g : targetGain[j])
                g *= norm;
        }
    }
}

void NonlinMultitap::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    talvane::dsp::forEachChunk (
        n, [] (int) { return maxChunk; },
        [&] (int at, int length) { processChunk (inL + at, inR + at, outL + at, outR + at, length); });
}

void NonlinMultitap::processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    float x[maxChunk], channel[2][maxChunk];
    for (int k = 0; k < n; ++k)
        x[k] = (inL[k] + inR[k]) * 0.5f;
    for (int k = 0; k < 4; ++k)
        inputDiffusers[k].process (x, n, diffuserLengths[k]);

    for (int k = 0; k < n; ++k)
    {
        // The side signal skips the diffusers. It is added on the left and subtracted on the
        // right, so some of the input's width survives the mono path.
        const float side = (inL[k] - inR[k]) * 0.15f;
        channel[0][k] = x[k] + side;
        channel[1][k] = x[k] - side;
    }

    // Both lines are written and cleared together. A read at sample k comes right after its write.
    const int at = lines[0].getWriteIndex() + 1;
    // Taken before the writes, with one added for the sample that read k = 0 already finds in the
    // line.
    const int written = lines[0].getFilled() + 1;
    lines[0].write (channel[0], n);
    lines[1].write (channel[1], n);

    for (int j = 0; j < 2; ++j)
    {
        float* sum = j == 0 ? outL : outR;
        std::fill (sum, sum + n, 0.0f);
        // Must come just before this channel's reads: both channels share scratch, and readTap
        // relies on the moving flag and values left here.
        glideTaps (j, n);

        for (int k = 0; k < numTaps; ++k)
            readTap (j, k, at, written, sum, n);
    }
}

TALVANE_SIMD_CLONES void NonlinMultitap::glideTaps (int j, int n) noexcept
{
    // Every tap's delay and gain for each sample of the chunk, the taps side by side in local copies (which
    // nothing else can alias, so the tap loop vectorises). A tap at rest stays so.
    float delay[numTaps], gain[numTaps];
    std::copy (std::begin (currentDelay[j]), std::end (currentDelay[j]), delay);
    std::copy (std::begin (currentGain[j]), std::end (currentGain[j]), gain);
    const float* target = targetDelay[j];
    const float* targetG = targetGain[j];

    bool moving = false;
    // The gain test asks whether another step would change the float, since rounding can stall the
    // approach just short of the target. Comparing with the target could then report movement for
    // good.
    for (int k = 0; k < numTaps; ++k)
        moving = moving || delay[k] != target[k] || gain[k] + 0.02f * (targetG[k] - gain[k]) != gain[k];
    scratch.moving = moving;
    if (!moving)
        return;

    for (int i = 0; i < n; ++i)
    {
        float* __restrict delayOut = scratch.delay[i];
        float* __restrict gainOut = scratch.gain[i];
        for (int k = 0; k < numTaps; ++k)
        {
            // Both outcomes computed, then one chosen: straight-line code the tap loop vectorises.
            const float diff = target[k] - delay[k];
            const float moved = delay[k] + (diff > 0.0f ? 0.05f : -0.05f);
            // Within one step the delay lands exactly on its target, so it comes to rest instead
            // of hovering around it. A change of 10 samples takes about 200 samples.
            delay[k] = std::abs (diff) <= 0.05f ? target[k] : moved;
            gain[k] += 0.02f * (targetG[k] - gain[k]);
            delayOut[k] = delay[k];
            gainOut[k] = gain[k];
        }
    }

    std::copy (delay, delay + numTaps, currentDelay[j]);
    std::copy (gain, gain + numTaps, currentGain[j]);
}

// Adds one tap to the channel's sum, so the caller must zero the sum first. Resting taps use a
// single delay and gain for the whole chunk, moving ones the values stored per sample.
TALVANE_SIMD_CLONES void NonlinMultitap::readTap (int j, int k, int at, int written, float* sum, int n) noexcept
{
    const auto& line = lines[j];
    if (!scratch.moving)
    {
        line.addCubicTap (at, written, currentDelay[j][k], currentGain[j][k], sum, n);
        return;
    }

    float delay[maxChunk], gain[maxChunk];
    for (int i = 0; i < n; ++i)
    {
        delay[i] = std::max (scratch.delay[i][k], 1.0f);
        gain[i] = scratch.gain[i][k];
    }

    float farthest = 0.0f;
    for (int i = 0; i < n; ++i)
        farthest = std::max (farthest, delay[i]);

    // Soon after a clear a tap can reach beyond what has been written, so these reads take the
    // fill count, which grows by one per sample.
    if ((int)farthest + 2 >= written)
    {
        for (int i = 0; i < n; ++i)
            sum[i] += gain[i] * line.readCubicAt (at + i, delay[i], written + i);
        return;
    }

    float fraction[maxChunk], read[maxChunk];
    int start[maxChunk];
    for (int i = 0; i < n; ++i)
    {
        const auto whole = (int)delay[i];
        fraction[i] = delay[i] - (float)whole;
        start[i] = line.windowStart (at + i, whole);
    }
    // From here on the whole window lies in written samples, so the reads need no fill check and
    // can run as a batch.
    DelayLine::cubicWindows (line.data(), start, fraction, read, n);

    for (int i = 0; i < n; ++i)
        sum[i] += gain[i] * read[i];
}

} // namespace cavorn::dsp
