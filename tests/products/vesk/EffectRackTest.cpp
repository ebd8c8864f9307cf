/*
 * Runs the effect rack and its equaliser, compressor, saturation and utility stages on simple
 * signals whose result can be calculated. Each test starts from quiet, where nothing colours the
 * sound, and sets only the fields of the stage it examines. The rack is given its settings with
 * every block, while the stages are driven on their own through runStage. Preparing a stage again
 * clears what the previous signal left in it.
 */
#include "products/vesk/engine/EffectRack.h"
#include "tests/products/vesk/EffectTestSignals.h"

#include <gtest/gtest.h>

using namespace vesk::test;
using vesk::fx::EffectSettings;

namespace
{
// Settings with every stage and the output stage off.
EffectSettings quiet()
{
    EffectSettings s;
    // The output stage has its own switches, apart from the enabled list, so it must be turned off
    // separately.
    s.softClipOn = false;
    s.clipOn = false;
    s.bassMonoHz = 0.0f;
    return s;
}

} // namespace

TEST (VeskEffectRack, TheSlotOrderDecidesWhatRunsFirst)
{
    vesk::fx::EffectRack rack;
    rack.prepare (48000.0, 512);
    auto s = quiet();
    s.quality = 0;
    s.enabled[vesk::fx::saturationKind] = true;
    s.satType = 3; // Crush at 0 dB: steps of 1/24
    s.satDrive = 0.0f;
    s.enabled[vesk::fx::utilityKind] = true;
    // 20 · log10(2) is about 6.02 dB, a gain of exactly two. Doubling is what makes the order of
    // the two stages visible in the step size.
    s.utlGain = 20.0f * std::log10 (2.0f);
    s.utlDc = false;

    Stereo ramp (480);
    for (int i = 0; i < ramp.size(); ++i)
        ramp.left[(size_t)i] = ramp.right[(size_t)i] = (float)i / 1000.0f;

    const auto inDefault = runChunks (ramp, 480, [&] (float* l, float* r, int n) { rack.process (l, r, n, s); });
    // The nine slots are reversed, which puts the utility stage before the saturation.
    for (int i = 0; i < 9; ++i)
        s.slotOrder[i] = 8 - i;
    const auto inReverse = runChunks (ramp, 480, [&] (float* l, float* r, int n) { rack.process (l, r, n, s); });
    bool twelfths = true, twentyFourths = true, anyOdd = false;
    for (int i = 0; i < ramp.size(); ++i)
    {
        const double a = inDefault.left[(size_t)i] * 12.0, b = inReverse.left[(size_t)i] * 24.0;
        twelfths = twelfths && std::abs (a - std::round (a)) < 1.0e-4;
        twentyFourths = twentyFourths && std::abs (b - std::round (b)) < 1.0e-4;
        // Every twelfth is also an even number of twenty-fourths, so the check above could pass
        // with the order unchanged. An odd step such as 5/24 can only come from crushing last.
        anyOdd = anyOdd || ((long)std::round (b) % 2 != 0);
    }
    EXPECT_TRUE (twelfths);      // crushed, then doubled
    EXPECT_TRUE (twentyFourths); // doubled, then crushed
    EXPECT_TRUE (anyOdd);

    // Everything off: the block passes untouched.
    const auto off = quiet();
    auto through = runChunks (ramp, 480, [&] (float* l, float* r, int n) { rack.process (l, r, n, off); });
    EXPECT_EQ (through.left, ramp.left);
}

TEST (VeskEffectRack, EqTiltMovesTheShelvesThreeDecibelsEachWay)
{
    // The high test tone of 40 kHz needs this rate, as it must stay below half of it.
    constexpr double rate = 96000.0;
    for (float tilt : { 1.0f, -1.0f })
    {
        vesk::fx::EqStage eq;
        eq.prepare (rate);
        auto s = quiet();
        s.eqTilt = tilt;
        // 10 Hz and 40 kHz lie far out on the two shelves, where the full 3 dB is reached. The low
        // tone gets two seconds, or 20 cycles, to be measured.
        const auto low = runStage (eq, sineStereo (10.0, rate, 0.1f, 96000 * 2), s);
        eq.prepare (rate);
        const auto high = runStage (eq, sineStereo (40000.0, rate, 0.1f, 9600), s);
        EXPECT_NEAR (decibels (amplitudeOf (low.left, 10.0, rate) / 0.1), -3.0 * tilt, 0.1) << tilt;
        EXPECT_NEAR (decibels (amplitudeOf (high.left, 40000.0, rate) / 0.1), 3.0 * tilt, 0.1) << tilt;
    }

    // The cuts are the steepest section of the shared band design: damping 2·cos(π/32).
    const auto hp = vesk::fx::makeEqBandCoefficients (4, 1000.0, 0.0f, 1.0f, 48000.0);
    // K is the usual prewarped frequency of the bilinear transform. Entry 0 is then the
    // high-pass's leading coefficient, and entries 4 and 5 are its feedback coefficients, scaled
    // by the same o.
    const double K = std::tan (juce::MathConstants<double>::pi * 1000.0 / 48000.0);
    const double D = 2.0 * std::cos (juce::MathConstants<double>::pi / 32.0);
    const double o = 1.0 / (1.0 + D * K + K * K);
    EXPECT_NEAR (hp[0], o, 1.0e-6);
    EXPECT_NEAR (hp[4], 2.0 * o * (K * K - 1.0), 1.0e-6);
    EXPECT_NEAR (hp[5], (1.0 - D * K + K * K) * o, 1.0e-6);
}

TEST (VeskEffectRack, CompressorSettlesTenDecibelsOverToMinusSevenAndAHalf)
{
    vesk::fx::CompressorStage compressor;
    compressor.prepare (48000.0, 512);
    auto s = quiet();
    s.cmpThreshold = -18.0f;
    s.cmpRatio = 4.0f;
    s.cmpMix = 1.0f;
    // −8 dB is 10 dB above the threshold. At 4:1 only a quarter of that remains, so the reduction
    // is 10 · (1 − 1/4) = 7.5 dB.
    const float level = std::pow (10.0f, -8.0f / 20.0f);
    Stereo dc (48000);
    std::fill (dc.left.begin(), dc.left.end(), level);
    // The opposite sign makes the sum of the channels zero, so a detector that listened to the sum
    // would never react.
    std::fill (dc.right.begin(), dc.right.end(), -level);
    const auto out = runStage (compressor, dc, s);
    EXPECT_NEAR (decibels (out.left.back() / level), -7.5, 0.01);
    EXPECT_NEAR (decibels (-out.right.back() / level), -7.5, 0.01);

    compressor.prepare (48000.0, 512);
    // At 1.0001 the 10 dB above the threshold are reduced by only about 0.001 dB.
    s.cmpRatio = 1.0f; // held at 1.0001
    EXPECT_NEAR (decibels (runStage (compressor, dc, s).left.back() / level), 0.0, 0.01);
}

TEST (VeskEffectRack, TribandWithoutAmountsIsTheSumOfItsBands)
{
    for (double hz : { 60.0, 1000.0, 6000.0 })
    {
        vesk::fx::CompressorStage compressor;
        compressor.prepare (48000.0, 512);
        auto s = quiet();
        s.cmpMode = 1;
        s.cmpUpAmt = 0.0f;
        s.cmpDownAmt = 0.0f;
        s.cmpMix = 1.0f;
        const auto in = sineStereo (hz, 48000.0, 0.3f, 48000);
        const auto out = runStage (compressor, in, s);
        // The bands add up to the same level but not the same waveform, so the amplitude is
        // compared here and inequality is expected on the next line.
        EXPECT_NEAR (decibels (amplitudeOf (out.left, hz, 48000.0) / 0.3), 0.0, 0.05) << hz;
        EXPECT_NE (out.left, in.left) << hz; // the crossovers shift its phase

        compressor.prepare (48000.0, 512);
        s.cmpMix = 0.0f;
        // With no mix the output must equal the input exactly, so the dry signal may not pass
        // through the crossovers.
        EXPECT_EQ (runStage (compressor, in, s).left, in.left);
    }
}

TEST (VeskEffectRack, SaturationCrushStepsAndTheDriveDivisor)
{
    vesk::fx::SaturationStage saturation;
    saturation.prepare (48000.0, 512);
    auto s = quiet();
    s.quality = 0;
    s.satType = 3;
    s.satDrive = 0.0f;
    const auto crushed = runStage (saturation, sineStereo (100.0, 48000.0, 0.9f, 4800), s);
    for (float v : crushed.left)
        ASSERT_NEAR (v * 24.0f, std::round (v * 24.0f), 1.0e-4f);

    // At 36 dB every type's output is divided by 0.6 × 63.1.
    s.satDrive = 36.0f;
    s.satType = 2; // Fold: |sin| reaches 1
    const auto folded = runStage (saturation, sineStereo (100.0, 48000.0, 0.9f, 4800), s);
    float peak = 0.0f;
    for (float v : folded.left)
        peak = std::max (peak, std::abs (v));
    // The divisor is about 37.9, so a fold that peaks at 1 comes out at about 0.0264.
    EXPECT_NEAR (peak, 1.0f / (0.6f * std::pow (10.0f, 36.0f / 20.0f)), 2.0e-5f);

    EXPECT_FLOAT_EQ (vesk::fx::padeTanh (0.5f), (0.25f + 27.0f) * 0.5f / (9.0f * 0.25f + 27.0f));
    // The bare fraction would give about 11.1 for 100, so the result has to be limited to 1.
    EXPECT_EQ (vesk::fx::padeTanh (100.0f), 1.0f);
}

TEST (VeskEffectRack, UtilityWidthAndBalance)
{
    vesk::fx::UtilityStage utility;
    utility.prepare (48000.0);
    auto s = quiet();
    s.utlDc = false;
    Stereo wide (64);
    for (int i = 0; i < 64; ++i)
    {
        wide.left[(size_t)i] = 0.5f;
        wide.right[(size_t)i] = -0.25f;
    }
    s.utlWidth = 0.0f;
    const auto mono = runStage (utility, wide, s);
    EXPECT_EQ (mono.left, mono.right);
    // Width 0 leaves the average of the channels: (0.5 − 0.25) / 2 = 0.125.
    EXPECT_FLOAT_EQ (mono.left[3], 0.125f);

    s.utlWidth = 1.0f;
    s.utlPan = 1.0f;
    const auto panned = runStage (utility, wide, s);
    for (int i = 0; i < 64; ++i)
    {
        // Full balance to the right silences the left without adding it to the right, which keeps
        // its −0.25. The check starts at sample 0 on a stage not prepared again, so a gradual
        // change from the previous settings would fail.
        EXPECT_EQ (panned.left[(size_t)i], 0.0f);
        EXPECT_FLOAT_EQ (panned.right[(size_t)i], -0.25f);
    }
}
