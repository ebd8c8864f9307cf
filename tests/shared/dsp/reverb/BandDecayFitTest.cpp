/*
 * Tests the fit that turns six target levels in dB into five section gains and one overall gain
 * for a decaying loop filter, and the schedule that spreads such fits over updates. A quick fit is
 * tried first and returns 0 when it passes. When it does not, the result is 2, or 1 if force
 * allowed the slower constrained fit. Gains take effect only through apply, after which process
 * runs the filter. The schedule adopts fits slot by slot and glides toward them.
 */
#include "shared/dsp/reverb/BandDecayFit.h"
#include "shared/dsp/reverb/RefitSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace cavorn::dsp;

namespace
{
// Runs prepare before handing the object out, because the corner and band frequencies depend on
// the sample rate and a fit needs them.
std::unique_ptr<BandDecayFit> preparedFit (double rate = 48000.0)
{
    auto f = std::make_unique<BandDecayFit>();
    f->prepare (rate);
    return f;
}

float maxOf (const float v[6])
{
    return *std::max_element (v, v + 6);
}

// Steep targets whose quick fit rings: a long low end over a very short top.
constexpr float kRingingTargets[6] = { -0.4f, -0.5f, -3.0f, -20.0f, -45.0f, -60.0f };
} // namespace

TEST (BandDecayFit, FlatTargetsGiveZeroSectionsAndTheOverallGain)
{
    auto f = preparedFit();

    for (float t : { -60.0f, -30.0f, -6.0f, -0.5f, 0.0f, 12.0f, 24.0f })
    {
        const float targets[6] = { t, t, t, t, t, t };
        float gains[6];
        const int result = f->fit (targets, gains, false);
        EXPECT_EQ (result, t < 0.0f ? 0 : 2) << t; // a loop gain at or above 0 dB never passes

        // Equal targets need no shaping, so the sections must be exactly 0 and the whole level
        // sits in the last gain.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (gains[k], 0.0f) << t;
        // The gains are written even when the result is 2, so a caller must look at the result
        // before using them.
        EXPECT_EQ (gains[5], t);
    }
}

TEST (BandDecayFit, FlatMinus61IsReachedOnlyByTheConstrainedFit)
{
    auto f = preparedFit();
    // One decibel below -60, the lowest flat target that the quick fit meets exactly in the test
    // above.
    const float targets[6] = { -61, -61, -61, -61, -61, -61 };
    float gains[6];

    EXPECT_EQ (f->fit (targets, gains, false), 2);
    EXPECT_EQ (gains[5], -30.0f); // stage 1 clamps to ±30 dB after its step

    EXPECT_EQ (f->fit (targets, gains, true), 1);
    EXPECT_NEAR (gains[5], -61.0f, 0.05f);
}

TEST (BandDecayFit, ReturnCodesFollowForce)
{
    auto f = preparedFit();
    float gains[6];

    const float gentle[6] = { -4.0f, -4.5f, -5.0f, -6.0f, -7.0f, -8.0f };
    EXPECT_EQ (f->fit (gentle, gains, false), 0);
    // Force only permits the second stage: a quick fit that passes is kept and still returns 0.
    EXPECT_EQ (f->fit (gentle, gains, true), 0);

    // The same targets give 2 or 1 depending on force alone.
    EXPECT_EQ (f->fit (kRingingTargets, gains, false), 2);
    EXPECT_EQ (f->fit (kRingingTargets, gains, true), 1);
}

TEST (BandDecayFit, ForcedFitKeepsEveryBandPeakUnderTheLimit)
{
    auto f = preparedFit();
    float gains[6];
    ASSERT_EQ (f->fit (kRingingTargets, gains, true), 1);

    float peak[6];
    f->responseDb (gains, peak);
    // No band may peak above the highest target, here -0.4 dB. The -0.001 cap matters for targets
    // at or above 0 dB, where the loop would otherwise not decay.
    const float limit = std::min (-0.001f, maxOf (kRingingTargets));
    for (int b = 0; b < 6; ++b)
        EXPECT_LE (peak[b], limit + 1e-4f) << b;

    // The bound covers the five section gains; the overall gain is not part of it.
    for (int k = 0; k < 5; ++k)
        EXPECT_LE (std::abs (gains[k]), 48.0f);
}

TEST (BandDecayFit, QuickFitMeetsTypicalTargetsAtTheBandCentres)
{
    auto f = preparedFit();
    const float targets[6] = { -2.0f, -2.5f, -3.0f, -4.0f, -6.0f, -9.0f };
    float gains[6];
    ASSERT_EQ (f->fit (targets, gains, false), 0);

    // Measured through the running filter: a sine at each band centre.
    f->apply (gains);
    const double centres[6] = { 63.291141510009766, 244.948974609375, 692.8203125,
                                2049.39013671875,   5291.50244140625, 18960.0 };
    for (int b = 0; b < 6; ++b)
    {
        // Without this the tail of the previous tone would leak into the next band's measurement.
        f->clearState();
        double in = 0.0, out = 0.0;
        for (int n = 0; n < 96000; ++n)
        {
            const auto x = (float)std::sin (2.0 * 3.141592653589793 * centres[b] * n / 48000.0);
            const float y = f->process (x);
            // The first second lets the filter settle. Input and output energy are then summed
            // over the same second, so their ratio is the power gain and takes 10·log10.
            if (n >= 48000)
            {
                in += (double)x * x;
                out += (double)y * y;
            }
        }
        EXPECT_NEAR (10.0 * std::log10 (out / in), targets[b], 0.1) << b;
    }
}

TEST (BandDecayFit, ZeroGainsApplyATransparentFilter)
{
    auto f = preparedFit();
    const float zero[6]{};
    f->apply (zero);
    // An overall gain of 0 dB is a linear factor of 1.
    EXPECT_EQ (f->outputGain, 1.0f);
    for (const auto& s : f->sections)
    {
        EXPECT_EQ (s[0], 1.0f);
        EXPECT_EQ (s[1], 0.0f);
        EXPECT_EQ (s[4], 0.0f);
    }
    EXPECT_EQ (f->process (0.375f), 0.375f);
}

TEST (BandDecayFit, LowRateClampsCornersAndBands)
{
    auto f = preparedFit (16000.0);
    // At 16 kHz the top corner is held to 0.45 of the rate, 7200 Hz, and the top band to 0.47,
    // 7520 Hz. Both are stored in radians per sample.
    EXPECT_NEAR (f->cornerOmega[4], 2.0 * 3.141592653589793 * 7200.0 / 16000.0, 1e-12);
    EXPECT_NEAR (f->bandOmega[5], (float)(2.0 * 3.141592653589793 * 7520.0 / 16000.0), 1e-6f);
    EXPECT_NEAR (f->grid[95], 2.0, 1e-12); // the grid still ends at Nyquist
    EXPECT_NEAR (f->grid[120], 2.0, 1e-12);
}

TEST (BandDecayFit, SolveLinear6InvertsAndZeroesSingularRows)
{
    Matrix6 m{};
    // The diagonal lies between 3.5 and 4.7 and the rest between -0.5 and 0.7. The pattern is not
    // symmetric, so a transposed inverse would fail the check below.
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 6; ++c)
            m[r][c] = (r == c ? 4.0f : 0.0f) + 0.3f * (float)((r + 2 * c) % 5) - 0.5f;

    const auto inv = solveLinear6 (m);
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 6; ++c)
        {
            float s = 0.0f;
            // Row r of the matrix times column c of the inverse must give the identity.
            for (size_t k = 0; k < 6; ++k)
                s += m[r][k] * inv[k][c];
            EXPECT_NEAR (s, r == c ? 1.0f : 0.0f, 1e-5f);
        }

    // A matrix of zeros has no pivot to divide by; the result must be zeros and not infinities or
    // NaN.
    const auto zero = solveLinear6 (Matrix6{});
    for (const auto& row : zero)
        for (float v : row)
            EXPECT_EQ (v, 0.0f);
}

TEST (BandDecayFit, GainOffsetIsZeroForADecayingFilterAndLowersARingingOne)
{
    auto f = preparedFit();
    const float decaying[6] = { -3, -3, -3, -3, -3, -3 };
    EXPECT_EQ (f->gainOffset (decaying, decaying), 0.0f);

    const float ringing[6] = { 0, 0, 6, 0, 0, -1 }; // a 6 dB shelf lifts the lows above 0 dB
    // With its sections at 0 this filter is flat at -2 dB, the level the ringing one must be
    // brought down to.
    const float fitted[6] = { 0, 0, 0, 0, 0, -2 };
    const float offset = f->gainOffset (ringing, fitted);
    EXPECT_GT (offset, 0.0f);

    float peak[6];
    float lowered[6] = { 0, 0, 6, 0, 0, -1 };
    // Only the overall gain takes the offset, so the shape of the response stays and the whole
    // curve drops.
    lowered[5] -= offset;
    f->responseDb (lowered, peak);
    EXPECT_LE (maxOf (peak), -1.99f);
}

TEST (BandDecayFit, ScheduleAdoptsDeferredSlotsOnlyThroughAForcedFit)
{
    auto filters = std::make_unique<std::array<BandDecayFit, 2>>();
    for (auto& f : *filters)
        f.prepare (48000.0);

    RefitSchedule<2> schedule;
    const float gentle[6] = { -4.0f, -4.5f, -5.0f, -6.0f, -7.0f, -8.0f };
    const float* targets[2] = { gentle, kRingingTargets };

    // The three callbacks copy a slot's targets, hand out the filter used to fit it and apply its
    // smoothed gains. Targets are read through the pointers at each update, so a test can swap
    // them between runs.
    auto run = [&] (bool first)
    {
        return schedule.update (
            first, 0.0f, [&] (int i, float* t) { std::copy (targets[i], targets[i] + 6, t); },
            [&] (int i) -> BandDecayFit& { return (*filters)[(size_t)i]; },
            [&] (int i, const float* g) { (*filters)[(size_t)i].apply (g); });
    };

    // A constrained fit on slot 0 in this update stops slot 1 from being forced: it defers.
    targets[0] = kRingingTargets;
    targets[1] = kRingingTargets;
    schedule.markAllPending();
    EXPECT_EQ (run (false), 1);
    EXPECT_FALSE (schedule.slots[0].pending);
    // An adopted fit starts a cooldown on its slot.
    EXPECT_EQ (schedule.slots[0].cooldown, 3);
    EXPECT_TRUE (schedule.slots[1].pending);
    EXPECT_TRUE (schedule.slots[1].deferred);
    // The quick fit returned 2 for this slot, so its gains were dropped and the initial zeros
    // remain.
    for (float g : schedule.slots[1].fitted)
        EXPECT_EQ (g, 0.0f);

    // The next update starts at slot 1, forces it and adopts its gains.
    EXPECT_EQ (run (false), 1);
    EXPECT_FALSE (schedule.slots[1].pending);
    EXPECT_FALSE (schedule.slots[1].deferred);
    EXPECT_NE (schedule.slots[1].fitted[5], 0.0f);

    // First update: every slot is forced whatever its cooldown.
    schedule.markAllPending();
    // The limit of one constrained fit per update does not hold on the first update, so both slots
    // are adopted.
    EXPECT_EQ (run (true), 2);
    EXPECT_FALSE (schedule.slots[0].pending);
    EXPECT_FALSE (schedule.slots[1].pending);

    // Applied gains approach the fitted ones by 35 % per update.
    const float before = schedule.slots[0].current[5];
    const float fitted = schedule.slots[0].fitted[5];
    // Nothing is pending now, so the fitted gains stay put and only the glide moves the current
    // ones.
    run (false);
    EXPECT_NEAR (schedule.slots[0].current[5], before + 0.35f * (fitted - before), 1e-5f);
}
