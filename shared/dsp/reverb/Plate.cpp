#include "shared/dsp/reverb/Plate.h"

#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/PlateTables.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::flushTiny;

namespace
{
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

    for (auto& f : decayFilters)
        f.prepare (sampleRate);

    std::fill (std::begin (lastBandTimes), std::end (lastBandTimes), -1.0f);
    for (auto& slot : schedule.slots)
    {
        slot.cooldown = 0;
        slot.deferred = false;
    }

    clear();
}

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
}

void Plate::setParameters (const PlateSettings& s)
{
    settings = s;

    bool unhealthy = !std::isfinite (lastOutput[0]) || !std::isfinite (lastOutput[1]);
    for (const auto& f : decayFilters)
        unhealthy = unhealthy || f.hasNonFiniteState();
    if (unhealthy)
        clear();

    // The 692.8 Hz band's decay sets both tank all-pass coefficients, below their diffusion caps.
    const float T = std::max (s.bandTimes[2], 0.05f) * 0.35f;
    const float capA = 0.55f + 0.25f * s.diffusion;
    const float capB = 0.30f + 0.22f * s.diffusion;
    const auto fs = (float)sampleRate;

    for (int h = 0; h < 2; ++h)
    {
        modulatedAllpass[h].coefficient =
            -std::min (std::pow (10.0f, -3.0f * ((float)modulatedLength[h] / fs) / T), capA);
        tankAllpass[h].coefficient = std::min (std::pow (10.0f, -3.0f * ((float)allpassLength[h] / fs) / T), capB);
    }

    lfoIncrement[0] = (float)((double)(float)(s.modRate * 0.998) / lfoRate[0]);
    lfoIncrement[1] = (float)((double)(float)(s.modRate * 1.076) / lfoRate[1]);

    excursion = (float)(sampleRate / 48000.0) * 12.0f * s.modDepth * (1.0f - s.freezeAmount);

    const bool first = lastBandTimes[0] < 0.0f;

    bool changed = false;
    for (int b = 0; b < 6; ++b)
        changed = changed || std::abs (s.bandTimes[b] - lastBandTimes[b]) > 0.002f * lastBandTimes[b];

    if (changed)
    {
        std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (lastBandTimes));
        schedule.markAllPending();
    }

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
            decayFilters[(size_t)(2 * h)].apply (gains);
            decayFilters[(size_t)(2 * h + 1)].apply (gains);
        });
}

float Plate::tapSum (const int* offsets, bool left) const noexcept
{
    const auto* taps = left ? kPlateLeftTaps : kPlateRightTaps;
    float sum = 0.0f;

    for (int k = 0; k < 7; ++k)
    {
        const auto& tap = taps[k];
        const DelayLine& line = tap.line == PlateTapLine::delay1        ? delay1[tap.half]
                                : tap.line == PlateTapLine::tankAllpass ? tankAllpass[tap.half].line
                                                                        : delay2[tap.half];
        sum += tap.sign * line.readInt (offsets[k]);
    }

    return sum;
}

void Plate::process (float inL, float inR, float& outL, float& outR) noexcept
{
    constexpr float twoPi = 6.2831853f;

    bandwidthState += bandwidthCoef * ((inL + inR) * 0.5f - bandwidthState);
    float x = bandwidthState;

    for (int k = 0; k < 4; ++k)
        x = inputDiffusers[k].process (x, inputDiffuserLengths[k]);

    const bool frozen = settings.freezeAmount > 0.999f;

    for (int h = 0; h < 2; ++h)
    {
        float u = x + lastOutput[1 - h];

        auto& mod = modulatedAllpass[h];
        if (frozen)
        {
            u = mod.process (u, modulatedLength[h]);
        }
        else
        {
            lfoPhase[h] += lfoIncrement[h];
            if (lfoPhase[h] >= 1.0f)
                lfoPhase[h] -= 1.0f;
            const float m = std::sin (twoPi * lfoPhase[h]) * excursion;
            u = allpassStep (mod.line, u, mod.line.readCubic ((float)modulatedLength[h] + m), mod.coefficient);
        }

        delay1[h].write (u);
        u = decayFilters[(size_t)(2 * h)].process (delay1[h].readInt (delay1Length[h]));

        u = tankAllpass[h].process (u, allpassLength[h]);

        delay2[h].write (u);
        u = decayFilters[(size_t)(2 * h + 1)].process (delay2[h].readInt (delay2Length[h]));

        lastOutput[h] = flushTiny (u);
    }

    outL = tapSum (leftTaps, true) * 0.6f;
    outR = tapSum (rightTaps, false) * 0.6f;
}

} // namespace cavorn::dsp
