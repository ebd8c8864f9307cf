/*
 * Derives two sets of twelve tap delays and gains from a space's row and renders them as sparse
 * echoes of the input, each side ending in an allpass. update() sets target delays and new gains,
 * while processing moves the active delays toward those targets. Gains change at once, so
 * startCrossFade() has to run before update() if the old sound is to fade out. prepare() comes
 * first, since delays are stored in samples.
 */
#include "shared/dsp/reverb/EarlyReflections.h"

#include "shared/dsp/core/ChunkLoop.h"
#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/SpaceProfiles.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::oddLength;
using talvane::dsp::stepToward;
using talvane::dsp::xorshift32;

namespace
{
constexpr float kLargestSizeFactor = 2.0f; // size 200 %

// Largest tap position of a row's spread: the last tap with u = 1.
inline double largestSpreadFraction()
{
    // Tap 11 with u = 1 gives (12.3 / 12)^1.6, about 1.04, so the last tap can land slightly
    // beyond the row's nominal spread.
    return std::pow ((0.7 + 0.6 + 11.0) / 12.0, 1.6);
}
} // namespace

double EarlyReflections::longestTapMs()
{
    double longest = 0.0;
    for (const auto& row : kSpaceProfiles)
        longest = std::max (longest, (largestSpreadFraction() * row.erSpreadMs + row.erOffsetMs) * kLargestSizeFactor);
    return longest;
}

void EarlyReflections::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Room for the longest tap of any row plus the cubic read's extra samples; 0.29 s alone wraps at some rates.
    const int longest = (int)std::ceil (longestTapMs() * 0.001 * sampleRate) + 1;
    // A chunk is written before it is read, so the first sample's taps reach up to 63 samples
    // further back than their delay. The 68 covers that chunk of 64 and the cubic's neighbouring
    // points.
    for (auto& line : inputLines)
        line.setSize (longest + 68);

    allpassLength = oddLength (5.3, sampleRate);
    for (auto& line : allpassLines)
        line.setSize (allpassLength + 12);

    position = 1.0f;
    increment = (float)(1.0 / (0.03 * sampleRate));
    // Pattern -1 differs from the 0 passed next, so update() cannot return early and keep delays
    // computed for another sample rate.
    updatedFor = {};
    update (0, 1.0f);
    snapTapDelays();
}

void EarlyReflections::update (int pattern, float sizeFactor)
{
    // The same pattern and size give the same taps.
    if (pattern == updatedFor.pattern && sizeFactor == updatedFor.sizeFactor)
        return;
    updatedFor = { pattern, sizeFactor };

    const auto& P = kSpaceProfiles[pattern & 7];
    const uint32_t h = 0x7F4A7C15u + P.seed * 0x9E3779B9u;

    for (int side = 0; side < 2; ++side)
    {
        // The generator restarts from the row's seed on each call, so a size change scales the
        // same echo pattern instead of drawing a new one. The second side starts from a different
        // state and gets its own taps.
        uint32_t state = side == 0 ? h : (h ^ 0x5851F42Du);
        double energy = 0.0;

        for (int k = 0; k < numTaps; ++k)
        {
            state = xorshift32 (state);
            const double u = (double)(state & 0xFFFFu) / 65535.0;
            // Each tap keeps to its own slot, from k + 0.7 to k + 1.3 twelfths before the power,
            // so the random part cannot reorder taps. The exponent packs the early ones closer
            // together.
            const double f = std::pow ((0.7 + 0.6 * u + k) / 12.0, 1.6);
            const double delay = (f * P.erSpreadMs + P.erOffsetMs) * sizeFactor * 0.001 * sampleRate;
            targetDelays[side][k] = (float)std::max (std::round (delay), 2.0);

            // f stays below about 1.04, so the base stays above 0.11 and the power is defined. Bit
            // 20 picks the sign, apart from the 16 low bits that placed the tap.
            double g = std::pow (1.0 - 0.85 * f, (double)P.erGainExponent);
            if ((state & (1u << 20)) != 0)
                g = -g;
            gains[side][k] = (float)g;
            energy += g * g;
        }

        if (energy > 0.0)
        {
            // Scales each side to a sum of squared gains of 1, so the level does not depend on the
            // row's gain exponent or the taps drawn.
            const auto norm = (float)(1.0 / std::sqrt (energy));
            for (auto& g : gains[side])
                g *= norm;
        }
    }
}

void EarlyReflections::snapTapDelays() noexcept
{
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < numTaps; ++k)
            activeDelays[side][k] = targetDelays[side][k];
}

void EarlyReflections::clear() noexcept
{
    for (auto& line : inputLines)
        line.clear();
    for (auto& line : allpassLines)
        line.clear();
    position = 1.0f;
}

void EarlyReflections::startCrossFade() noexcept
{
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < numTaps; ++k)
        {
            oldDelays[side][k] = activeDelays[side][k];
            oldGains[side][k] = gains[side][k];
        }
    position = 0.0f;
}

void EarlyReflections::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // The limit of maxChunk keeps the stack arrays in processChunk() large enough and the reads
    // within the rings' spare room.
    talvane::dsp::forEachChunk (
        n, [] (int) { return maxChunk; },
        [&] (int at, int length) { processChunk (inL + at, inR + at, outL + at, outR + at, length); });
}

void EarlyReflections::processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // Both rings are written and cleared together. A read at sample k comes right after its write.
    const int at = inputLines[0].getWriteIndex() + 1;
    const int written = inputLines[0].getFilled() + 1;
    inputLines[0].write (inL, n);
    inputLines[1].write (inR, n);

    // The cross-fade position each sample mixes with, before it advances.
    float fade[maxChunk];
    const bool fading = position < 1.0f;
    for (int k = 0; k < n; ++k)
    {
        // Storing the ramp up front gives both sides the same fade, though they are rendered one
        // after the other.
        fade[k] = position;
        if (position < 1.0f)
            position = std::min (position + increment, 1.0f);
    }

    for (int side = 0; side < 2; ++side)
    {
        const auto& line = inputLines[side];
        float* s = side == 0 ? outL : outR;
        std::fill (s, s + n, 0.0f);

        for (int k = 0; k < numTaps; ++k)
        {
            auto& active = activeDelays[side][k];
            const float target = targetDelays[side][k];
            const float gain = gains[side][k];

            if (active == target)
            {
                line.addCubicTap (at, written, active, gain, s, n);
                continue;
            }

            for (int j = 0; j < n; ++j)
            {
                // A moving delay differs for each sample, so it cannot use the block read above.
                // At 0.03 samples per sample, a move of 100 samples takes about 3334 samples, or
                // 69 ms at 48 kHz.
                active = stepToward (active, target, 0.03f);
                s[j] += line.readCubicAt (at + j, std::max (active, 1.0f), written + j) * gain;
            }
        }

        if (fading)
        {
            float o[maxChunk] = {};
            for (int k = 0; k < numTaps; ++k)
                line.addCubicTap (at, written, oldDelays[side][k], oldGains[side][k], o, n);
            // Samples after the fade reaches 1 within this chunk already hold the new taps alone
            // and are left as they are.
            for (int j = 0; j < n; ++j)
                if (fade[j] < 1.0f)
                    s[j] = o[j] + (s[j] - o[j]) * fade[j];
        }

        // The allpass comes after the mix, so old and new taps share one state and a fade needs no
        // second allpass.
        allpassBlock (allpassLines[side], allpassLength, allpassCoefficients[side], s, n);
    }
}

} // namespace cavorn::dsp
