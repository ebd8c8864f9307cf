/*
 * Processes the bus in place in a fixed order: input clean-up, saturation, EQ, push, width, space,
 * mix and output gain, while measuring input peak and stereo correlation. prepare sizes the
 * buffers and resets the ramps, beginCell turns the settings into targets, and process moves the
 * ramps toward them sample by sample. beginCell must therefore come before process, above all
 * after prepare, when the ramps hold no usable value.
 */
#include "products/fennock/dsp/BusChain.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace fennock::dsp
{
using talvane::dsp::stepToward;

BusChain::BusChain()
{
    tone.configure (kBusRow);
    // Gives the dry buffers a size and the steps a value before the host's own prepare call.
    prepare (48000.0, 2, 16);
}

void BusChain::prepare (double sampleRate, int channels, int maxBlock)
{
    channelCount = std::clamp (channels, 1, 2);
    tone.prepare (sampleRate, channelCount);
    tone.configure (kBusRow);
    eq.prepare (sampleRate);
    push.prepare (sampleRate);
    width.prepare (sampleRate);
    space.prepare (sampleRate, channelCount);

    const size_t size = (size_t)std::max (maxBlock, 16);
    for (auto& buffer : dry)
        buffer.assign (size, 0.0f);

    // A full move from 0 to 1 takes 20 ms: 1/960 per sample at 48 kHz.
    rampStep = (float)(1.0 / (0.02 * sampleRate));
    mixStep = (float)(1.0 / (0.015 * sampleRate));
    // Targets are never negative, so -1 marks the ramps as unset and beginCell starts them on
    // their targets instead of gliding there. Testing driveRamp alone is enough because all five
    // are set together.
    driveRamp = widthRamp = spaceRamp = mixRamp = outputRamp = -1.0f;

    correlationState = 1.0f;
    // A smoothing time of 0.3 s counted in steps of 512 samples: 28.125 steps at 48 kHz, a
    // coefficient of about 0.035.
    correlationCoef = (float)(1.0 - std::exp (-1.0 / (0.3 * sampleRate / 512.0)));
    inputPeakValue = 0.0f;
    metersFresh = true;
    lastSpaceSeed = 0; // a non-zero seed becomes factors again on the next block
}

void BusChain::setSpaceSeed (std::uint64_t seed) noexcept
{
    // The processor passes the seed with every block it runs, so the factors are worked out just
    // when it changes.
    if (seed == lastSpaceSeed)
        return;
    space.setFactors (OvertoneSpace::factorsForSeed (seed));
    lastSpaceSeed = seed;
}

void BusChain::beginCell (int m) noexcept
{
    // allsat at 100 % gives a drive of 0.6, and 200 % gives 1.2.
    driveTarget = std::clamp (settings.allsat, 0.0f, 2.0f) * 0.6f;
    widthTarget = std::clamp (settings.width, 0.0f, 1.0f);
    spaceTarget = std::clamp (settings.space, 0.0f, 1.0f);
    mixTarget = std::clamp (settings.mix, 0.0f, 1.0f);
    outputTarget = std::pow (10.0f, std::clamp (settings.outDb, -12.0f, 12.0f) / 20.0f);
    if (driveRamp < 0.0f)
    {
        driveRamp = driveTarget;
        widthRamp = widthTarget;
        spaceRamp = spaceTarget;
        mixRamp = mixTarget;
        outputRamp = outputTarget;
    }
    eq.beginSubBlock (settings.eqDb, m);
    push.beginSubBlock (std::clamp (settings.push, 0.0f, 1.0f), settings.flood, m);
}

void BusChain::process (float* const* channels, int numChannels, int m) noexcept
{
    const int c = (numChannels >= 2 && channelCount == 2) ? 2 : 1;
    m = std::min (m, (int)dry[0].size());

    // Input: out-of-range samples become 0 in the buffer too; the dry copy feeds MIX.
    float peak = 0.0f;
    for (int k = 0; k < c; ++k)
    {
        float* x = channels[k];
        for (int i = 0; i < m; ++i)
        {
            // Written as a negated range test because comparisons with NaN are false, so NaN is
            // zeroed as well.
            if (!(x[i] > -1000000.0f && x[i] < 1000000.0f))
                x[i] = 0.0f;
            dry[(size_t)k][(size_t)i] = x[i];
            peak = std::max (peak, std::abs (x[i]));
        }
    }
    inputPeakValue = metersFresh ? peak : std::max (inputPeakValue, peak);
    metersFresh = false;

    // Saturation and EQ: a stereo bus a piece at a time with both channels side by side.
    const bool eqActive = eq.isActive();
    constexpr int piece = 64;
    if (c == 2)
    {
        float amounts[piece];
        for (int start = 0; start < m; start += piece)
        {
            const int count = std::min (piece, m - start);
            // The ramp is worked out ahead for the piece so both channels get the same drive at
            // each sample. A block of 150 runs as 64, 64 and 22.
            for (int i = 0; i < count; ++i)
                amounts[i] = driveRamp = stepToward (driveRamp, driveTarget, rampStep);
            tone.addToPair (channels[0] + start, channels[1] + start, amounts, count);
            if (eqActive)
                eq.processPair (channels[0] + start, channels[1] + start, count);
        }
    }
    else
        for (int i = 0; i < m; ++i)
        {
            driveRamp = stepToward (driveRamp, driveTarget, rampStep);
            float y = channels[0][i];
            y = y + tone.process (0, y, driveRamp);
            if (eqActive)
                y = eq.process (0, y);
            channels[0][i] = y;
        }

    push.process (channels[0], c > 1 ? channels[1] : nullptr, m);

    double sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;
    // WIDTH runs a piece at a time ahead of SPACE, which reads only its output.
    float widths[piece];
    for (int start = 0; start < m; start += piece)
    {
        const int end = std::min (m, start + piece);
        for (int i = start; i < end; ++i)
            widths[i - start] = widthRamp = stepToward (widthRamp, widthTarget, rampStep);
        // Mono has no width to process, but the ramp above still advances.
        if (c == 2)
            width.process (channels[0] + start, channels[1] + start, widths, end - start);

        for (int i = start; i < end; ++i)
        {
            spaceRamp = stepToward (spaceRamp, spaceTarget, rampStep);
            mixRamp = stepToward (mixRamp, mixTarget, mixStep);
            outputRamp = stepToward (outputRamp, outputTarget, rampStep);

            float spaced[2];
            if (c == 2)
            {
                spaced[0] = channels[0][i];
                spaced[1] = channels[1][i];
                space.processPair (spaced[0], spaced[1], spaceRamp);
            }
            else
                spaced[0] = space.process (0, channels[0][i], spaceRamp);

            for (int k = 0; k < c; ++k)
            {
                float y = spaced[k];
                const float d = dry[(size_t)k][(size_t)i];
                if (mixRamp != 1.0f) // at full mix the wet signal stands as it is, not rebuilt from the dry
                    y = d + (y - d) * mixRamp;
                // The gain comes after the mix, so it scales the dry part too.
                y *= outputRamp;
                channels[k][i] = y;
            }

            const double l = channels[0][i];
            const double r = c > 1 ? (double)channels[1][i] : l;
            sumLL += l * l;
            sumRR += r * r;
            sumLR += l * r;
        }
    }

    // Correlation is the cross sum over the root of the two energies. Mono uses the left sample
    // twice and silence would divide by zero, so both read 1.
    const double root = std::sqrt (sumLL * sumRR);
    const float r = root > 1.0e-12 ? (float)(sumLR / root) : 1.0f;
    // The power scales the smoothing to the block length: two blocks of 256 decay as much as one
    // of 512.
    correlationState += (r - correlationState) * (1.0f - std::pow (1.0f - correlationCoef, (float)m / 512.0f));
}
} // namespace fennock::dsp
