/*
 * Tests the shaper alone, without oversampler or processor: the tanh approximation, the
 * coefficients made from drive and level, the makeup gain and the shaping itself.
 * computeCoefficients fills one record for a base-rate sample, and shape then reads that record
 * for each oversampled sample, so the record has to be computed first. Both carry state from call
 * to call, which is why the tests feed them in time order.
 */
#include "products/vorrel/dsp/Waveshaper.h"
#include "products/vorrel/dsp/FastTanh.h"
#include "tests/products/vorrel/ReferenceSaturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorrel::dsp;

namespace
{
// A ratio of polynomials close to tanh. Near zero both constants cancel and it returns about x;
// for large x it grows like x / 28 instead of levelling off, which is why fastTanh needs a clamp.
double rational (double x)
{
    const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
    return x * (x6 + 378 * x4 + 17325 * x2 + 135135) / (28 * x6 + 3150 * x4 + 62370 * x2 + 135135);
}

// Room for 64 base-rate samples. The slot index has to stay below 64, so the longer loops wrap it
// with % 64.
struct Records
{
    std::vector<ShaperCoefficients> records = std::vector<ShaperCoefficients> (64);
    std::vector<float> makeup = std::vector<float> (64, 1.0f);
};
} // namespace

TEST (VorrelFastTanh, RationalInsideTheClampAndOdd)
{
    EXPECT_EQ (fastTanh (0.0), 0.0);
    EXPECT_EQ (fastTanh (4.97), rational (4.97));
    EXPECT_NEAR (fastTanh (4.97), std::tanh (4.97), 2.0e-4);
    // The clamp takes over between 4.97 and 4.98, and from there the result is constant.
    EXPECT_EQ (fastTanh (4.98), 0.9998634);
    EXPECT_EQ (fastTanh (-4.98), -0.9998634);
    EXPECT_EQ (fastTanh (1.0e6), 0.9998634);
    for (double x : { 0.001, 0.3, 1.0, 2.5, 4.96, 6.0 })
        EXPECT_EQ (fastTanh (-x), -fastTanh (x)) << x;
}

TEST (VorrelWaveshaper, StageTwoFadesInAboveFiftyFivePercent)
{
    Waveshaper shaper;
    shaper.prepare (48000.0, 4);

    struct Case
    {
        double drive, blend;
    };
    for (const auto& c : { Case{ 0.3, 0.0 }, Case{ 0.55, 0.0 }, Case{ 0.775, 0.4 }, Case{ 1.0, 0.8 } })
    {
        Records r;
        shaper.computeCoefficients (c.drive, 0.0, 0, r.records.data(), r.makeup.data());
        // The blend grows linearly from 0 at 55 % to 0.8 at full drive: 0.775 lies halfway, giving
        // 0.4.
        EXPECT_NEAR (r.records[0].stageTwoBlend, c.blend, 1.0e-12) << c.drive;
        EXPECT_DOUBLE_EQ (r.records[0].driveGain, 1.5 + 3.5 * c.drive);
        if (c.blend == 0.0)
        {
            // With stage two faded out, its bias and normalisation have to be neutral.
            EXPECT_EQ (r.records[0].biasTanh, 0.0);
            EXPECT_EQ (r.records[0].stageTwoNorm, 1.0);
        }
    }
}

TEST (VorrelWaveshaper, MakeupInterpolatesTheTable)
{
    EXPECT_EQ (Waveshaper::makeupGainFor (0.0), 1.0f);
    EXPECT_EQ (Waveshaper::makeupGainFor (0.1), 1.0f);
    // The makeup is not a steady rise: at 35 % it dips to -0.005 dB, just under 1, while full
    // drive gets +1.11 dB, a gain of about 1.136.
    EXPECT_NEAR (Waveshaper::makeupGainFor (0.35), std::pow (10.0, -0.005 / 20.0), 1.0e-6);
    EXPECT_FLOAT_EQ (Waveshaper::makeupGainFor (1.0), (float)std::pow (10.0, 1.11 / 20.0));
    EXPECT_FLOAT_EQ (Waveshaper::makeupGainFor (0.65), (float)std::pow (10.0, 0.185 / 20.0));
}

TEST (VorrelWaveshaper, DriveZeroAddsNothingAndTheEvenAverageDecays)
{
    Waveshaper shaper;
    shaper.prepare (48000.0, 4);
    Records r;
    shaper.computeCoefficients (0.5, 0.5, 0, r.records.data(), r.makeup.data());
    for (int j = 0; j < 400; ++j)
        shaper.shape (0, 0.8 * std::sin (j * 0.05), r.records[0]);
    // Copied as a number, to be compared after the channel's state has moved on.
    const double evenBefore = shaper.getChannel (0).evenDc;
    ASSERT_GT (std::abs (evenBefore), 1.0e-4);

    shaper.computeCoefficients (0.0, 0.5, 0, r.records.data(), r.makeup.data());
    EXPECT_EQ (r.records[0].driveGain, 0.0);
    // The output is exactly zero, yet shape still has to be called, since those calls let the even
    // average decay.
    for (int j = 0; j < 4000; ++j)
        EXPECT_EQ (shaper.shape (0, 0.8 * std::sin (j * 0.05), r.records[0]), 0.0f);
    EXPECT_LT (std::abs (shaper.getChannel (0).evenDc), std::abs (evenBefore) * 0.5);
}

TEST (VorrelWaveshaper, AHitAfterSilenceDrivesLessThenRecovers)
{
    struct Case
    {
        double drive;
        double deepest; // the drive reduction at 6 dB over the slow envelope
    };
    // At full drive the reduction is the whole 6 dB, a gain of about 0.501; at 20 % only 0.44 of
    // it applies, 2.64 dB or about 0.738.
    for (const auto& c : { Case{ 1.0, std::pow (10.0, -6.0 / 20.0) }, Case{ 0.2, std::pow (10.0, -0.44 * 6 / 20.0) } })
    {
        Waveshaper shaper;
        shaper.prepare (48000.0, 4);
        Records r;
        for (int i = 0; i < 4800; ++i)
            shaper.computeCoefficients (c.drive, 0.0, i % 64, r.records.data(), r.makeup.data());
        // The last of the 4800 silent samples went into slot 63, and silence must not reduce the
        // drive.
        EXPECT_EQ (r.records[4799 % 64].transientGain, 1.0);

        double lowest = 1.0;
        // 48 samples fit into the 64 slots, so no wrap is needed here.
        for (int i = 0; i < 48; ++i) // the first millisecond of a full-scale hit
        {
            shaper.computeCoefficients (c.drive, 1.0, i, r.records.data(), r.makeup.data());
            lowest = std::min (lowest, r.records[(size_t)i].transientGain);
        }
        EXPECT_NEAR (lowest, c.deepest, 1.0e-9) << c.drive;

        // A steady level: the slow follower catches up and the drive comes back.
        for (int i = 0; i < 48000; ++i)
            shaper.computeCoefficients (c.drive, 1.0, i % 64, r.records.data(), r.makeup.data());
        // Sample 47999 lands in slot 63 again. The gain has to be back at exactly 1, not merely
        // close to it.
        EXPECT_EQ (r.records[63].transientGain, 1.0);
        EXPECT_DOUBLE_EQ (r.records[63].biasScale, 1.25);
    }
}

// The drive law and the shaper against their formulas, at drives below and
// above the stage-two fade and at quiet and loud levels (bias scale 0.75 to
// 1.25), over a tone with bass below 90 Hz that starts after silence (so the
// transient gain acts at its onset).
TEST (VorrelWaveshaper, ShapesAsTheDriveLawSays)
{
    using Ref = vorrel::test::ReferenceSaturator;
    constexpr double fs = 48000.0;
    constexpr int factor = 4;
    for (double drive : { 0.2, 0.7, 1.0 })
        for (double level : { 0.05, 0.6 })
        {
            SCOPED_TRACE (testing::Message() << "drive " << drive << ", level " << level);
            Waveshaper shaper;
            shaper.prepare (fs, factor);
            Records r;
            Ref::Envelopes envelopes;
            envelopes.prepare (fs);
            Ref::Shaper reference;
            // The reference shaper runs at the oversampled rate, 192 kHz, while the envelopes
            // above follow the level at 48 kHz.
            reference.prepare (factor * fs);

            const auto input = [level] (int j)
            {
                // Silence for 960 base-rate samples, 20 ms. Time is not reset afterwards, so the
                // 55 Hz part enters 1.1 cycles in, away from a zero crossing, and the onset is
                // abrupt.
                if (j < 4 * 960)
                    return 0.0;
                const double t = j / (factor * fs);
                return level * (0.7 * std::sin (2.0 * M_PI * 55.0 * t) + 0.3 * std::sin (2.0 * M_PI * 3100.0 * t));
            };

            double worst = 0.0, largest = 0.0;
            for (int n = 0; n < 9600; ++n)
            {
                // Only the first of each four oversampled values serves as the level; both sides
                // get the same one, so their envelopes can be compared.
                const double peak = std::abs (input (factor * n));
                const int i = n % 64;
                shaper.computeCoefficients (drive, peak, i, r.records.data(), r.makeup.data());
                envelopes.follow (peak);
                auto expected = Ref::drivePart (drive, fs, factor);
                // Needs the envelopes already moved on by this sample's peak, and adjusts the
                // coefficients drivePart has just made.
                Ref::levelPart (expected, envelopes, drive);
                for (int k = 0; k < factor; ++k)
                {
                    const double u = input (factor * n + k);
                    const double got = shaper.shape (0, u, r.records[(size_t)i]);
                    const double want = reference.shape (u, expected);
                    worst = std::max (worst, std::abs (got - want));
                    largest = std::max (largest, std::abs (want));
                }
            }
            // Guards the check below: if the shaper added next to nothing, a limit relative to the
            // largest value would say little.
            EXPECT_GT (largest, level * 5.0e-4);
            EXPECT_LT (worst, largest * 1.0e-6);
        }
}
