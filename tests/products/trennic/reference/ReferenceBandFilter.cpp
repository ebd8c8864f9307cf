/*
 * Filters one band through a cascade of second-order sections, kept in two banks so that a change
 * of shape or slope can fade from the old filter to the new. The owner calls prepare first, then
 * update with the block's settings, then process on the samples. Update picks how a change is
 * heard: a crossfade between banks, a ramp of the coefficients over the next block, or an
 * immediate redesign in place. Process carries out that choice and keeps the filter states running
 * between blocks.
 */
#include "tests/products/trennic/reference/ReferenceBandFilter.h"

#include "shared/dsp/eq/EqBandDesign.h"
#include "tests/products/trennic/reference/ReferenceBandSettings.h"

#include <algorithm>
#include <cmath>

namespace trennicref
{
void BandFilter::prepare (double engineRate) noexcept
{
    rate = engineRate;
    // A fade lasts 15 ms: at 48000 Hz that is 720 samples, so each adds 1/720. The floor of one
    // sample keeps the step from exceeding 1.
    crossfadeStep = 1.0f / (float)std::max (0.015 * rate, 1.0);
    active = 0;
    for (auto& bank : banks)
    {
        for (auto& s : bank.sections)
        {
            s.setIdentity();
            s.clearState();
        }
        bank.count = 1;
    }
    crossfade = 1.0f;
    designed = interpolating = disabled = false;
}

// Silences the filter memory and ends any fade or ramp, but keeps the coefficients, so an update
// with the same settings still returns early.
void BandFilter::reset() noexcept
{
    for (auto& bank : banks)
        bank.clearStates();
    crossfade = 1.0f;
    interpolating = false;
}

// Forgetting the design as well makes the next update design afresh in place, with neither fade
// nor ramp, even if the settings are unchanged.
void BandFilter::clearHistory() noexcept
{
    reset();
    designed = false;
}

void BandFilter::design (SectionBank& bank, int shape, double frequency, float gainDb, float q,
                         int slope) const noexcept
{
    bank.count = talvane::dsp::eqBandSectionCount (shape, slope);
    for (int k = 0; k < bank.count; ++k)
    {
        const auto c = talvane::dsp::makeEqBandCoefficientsDouble (shape, frequency, gainDb, q, slope, k, rate);
        auto& s = bank.sections[(size_t)k];
        // A leading denominator of zero cannot be divided by, so the section gets all-zero
        // coefficients instead of infinities or NaNs.
        if (c[3] == 0.0)
        {
            s.b0 = s.b1 = s.b2 = s.a1 = s.a2 = 0.0;
            continue;
        }
        // Dividing by c[3] makes the leading denominator coefficient 1, which is why a section
        // stores only a1 and a2.
        s.b0 = c[0] / c[3];
        s.b1 = c[1] / c[3];
        s.b2 = c[2] / c[3];
        s.a1 = c[4] / c[3];
        s.a2 = c[5] / c[3];
    }
}

// Comparison is exact, so a gliding value causes a redesign on each call until it stops moving.
void BandFilter::update (int shape, double frequency, float gainDb, float q, int slope, bool mayInterpolate) noexcept
{
    if (designed && shape == designedShape && slope == designedSlope && frequency == designedFrequency &&
        gainDb == designedGain && q == designedQ)
        return;

    // A new shape or slope can change the number of sections and what each one does, so its
    // coefficients are not ramped from the old ones.
    const bool structural = designed && (shape != designedShape || slope != designedSlope);

    // No ramp starts during a crossfade, because the interpolated path runs just the active bank
    // and would cut off the one fading out.
    if (mayInterpolate && designed && !structural && crossfade >= 1.0f)
    {
        // An interpolation not yet consumed keeps its older start.
        if (!interpolating)
        {
            const auto& bank = banks[(size_t)active];
            for (int k = 0; k < kMaxSections; ++k)
            {
                const auto& s = bank.sections[(size_t)k];
                interpolationStart[(size_t)k] = { s.b0, s.b1, s.b2, s.a1, s.a2 };
            }
            interpolating = true;
        }
    }
    else
    {
        interpolating = false;
    }

    designedShape = shape;
    designedFrequency = frequency;
    designedGain = gainDb;
    designedQ = q;
    designedSlope = slope;

    if (structural)
    {
        const int next = 1 - active;
        design (banks[(size_t)next], shape, frequency, gainDb, q, slope);
        // This bank may hold memory from an earlier use, which would ring into the new filter.
        banks[(size_t)next].clearStates();
        active = next;
        crossfade = 0.0f;
    }
    else
    {
        // The states stay, so the signal carries on through the new coefficients. A crossfade
        // under way also keeps its position.
        design (banks[(size_t)active], shape, frequency, gainDb, q, slope);
        if (!designed)
            crossfade = 1.0f;
    }
    designed = true;
}

double BandFilter::run (SectionBank& bank, double x) noexcept
{
    for (int k = 0; k < bank.count; ++k)
        x = bank.sections[(size_t)k].process (x);
    return x;
}

void BandFilter::flushStates (SectionBank& bank) noexcept
{
    for (int k = 0; k < bank.count; ++k)
    {
        auto& s = bank.sections[(size_t)k];
        s.s1 = flushed (s.s1);
        s.s2 = flushed (s.s2);
    }
}

// Works in place. The mix goes from mixStart to mixEnd across the block, where 0 leaves the input
// as it was and 1 is fully filtered.
void BandFilter::process (float* samples, int count, float mixStart, float mixEnd) noexcept
{
    if (disabled || count < 1)
        return;

    if (interpolating)
    {
        processInterpolated (samples, count, mixStart, mixEnd);
        return;
    }

    auto& current = banks[(size_t)active];
    auto& old = banks[(size_t)(1 - active)];
    // Read once per block: if the fade ends midway, the old bank still runs to the block's end,
    // but at weight 0.
    const bool crossfading = crossfade < 1.0f;
    const bool fullMix = mixStart >= 1.0f && mixEnd >= 1.0f;

    for (int i = 0; i < count; ++i)
    {
        const double x = samples[i];
        double y;
        if (crossfading)
        {
            const double yo = run (old, x);
            const double yn = run (current, x);
            crossfade = std::min (crossfade + crossfadeStep, 1.0f);
            y = yo + (yn - yo) * (double)crossfade;
        }
        else
        {
            y = run (current, x);
        }

        if (!fullMix)
        {
            // Counting from i + 1 lands the last sample on mixEnd: from 0 to 1 over 4 samples
            // gives 0.25, 0.5, 0.75 and 1, and the next block can continue from there.
            const float g = mixStart + (mixEnd - mixStart) * (float)(i + 1) / (float)count;
            y = x + (double)g * (y - x);
        }
        samples[i] = (float)y;
    }

    // Tiny states are zeroed once per block, which keeps a decaying tail from lingering in slow
    // denormal numbers.
    flushStates (current);
    if (crossfading)
        flushStates (old);
}

// Moves each coefficient in a straight line from the saved start to the design over this one
// block, whatever its length. Process has already ruled out a count below 1, which the division
// needs.
void BandFilter::processInterpolated (float* samples, int count, float mixStart, float mixEnd) noexcept
{
    auto& bank = banks[(size_t)active];
    // The targets are copied out first because the loop overwrites the sections' own coefficients
    // on each sample.
    std::array<Coefficients, kMaxSections> target{};
    for (int k = 0; k < bank.count; ++k)
    {
        const auto& s = bank.sections[(size_t)k];
        target[(size_t)k] = { s.b0, s.b1, s.b2, s.a1, s.a2 };
    }

    const bool ramp = mixStart < 1.0f || mixEnd < 1.0f;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double)(i + 1) / (double)count;
        const double x = samples[i];
        double y = x;
        for (int k = 0; k < bank.count; ++k)
        {
            const auto& from = interpolationStart[(size_t)k];
            const auto& to = target[(size_t)k];
            auto& s = bank.sections[(size_t)k];
            s.b0 = from.b0 + (to.b0 - from.b0) * t;
            s.b1 = from.b1 + (to.b1 - from.b1) * t;
            s.b2 = from.b2 + (to.b2 - from.b2) * t;
            s.a1 = from.a1 + (to.a1 - from.a1) * t;
            s.a2 = from.a2 + (to.a2 - from.a2) * t;
            y = s.process (y);
        }

        if (ramp)
        {
            const float g = mixStart + (mixEnd - mixStart) * (float)(i + 1) / (float)count;
            y = x + (double)g * (y - x);
        }
        samples[i] = (float)y;
    }

    // The last sample's coefficients are the target, up to rounding: set them exactly.
    for (int k = 0; k < bank.count; ++k)
    {
        auto& s = bank.sections[(size_t)k];
        const auto& to = target[(size_t)k];
        s.b0 = to.b0;
        s.b1 = to.b1;
        s.b2 = to.b2;
        s.a1 = to.a1;
        s.a2 = to.a2;
    }
    // The ramp is used up, so later blocks take the plain path until update starts another.
    interpolating = false;
    flushStates (bank);
}
} // namespace trennicref
