/*
 * Checks the sound sources one by one: unison positions and tunings, wavetable warps, the analog
 * shape morph, noise and the sub oscillator. Most tests call the functions on structs they fill in
 * themselves, while the analog test takes its shape tables from a prepared engine. The wavetable
 * tests read a pure sine, so the expected output at a warped phase is simply the sine of that
 * phase.
 */
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831853071795865f;

// A single frame of one sine cycle, so any phase read from it can be checked against std::sin.
vesk::Wavetable sineTable()
{
    std::vector<float> frame (2048);
    for (int i = 0; i < 2048; ++i)
        frame[(size_t)i] = (float)std::sin (2.0 * juce::MathConstants<double>::pi * i / 2048.0);
    vesk::Wavetable t;
    t.build (frame.data(), 1, "Sine", false);
    return t;
}

// One sample of one centred copy at a phase, through render or renderSync.
float oneSample (const vesk::Wavetable& table, double phase, int warpMode, float amount, bool sync)
{
    vesk::WavetableOscillator osc;
    // The oscillator keeps only a pointer, so the table has to outlive it.
    osc.table = &table;
    osc.phase[0] = phase;
    vesk::OscSettings s;
    s.unisonCount = 1;
    s.level = 1.0f;
    s.warpMode = warpMode;
    s.warpAmount = amount;
    float left = 0.0f, right = 0.0f;
    if (sync)
        osc.renderSync (&left, &right, 1, 1.0e-4, s, nullptr, 0.0f, 0.0);
    else
        osc.render (&left, &right, 1, 1.0e-4, s, nullptr, 0.0f, 0.0, nullptr);
    // One centred copy at level 1 reaches the left side unscaled. The sample is read at the
    // starting phase, before the 1e-4 step is added.
    return left;
}
} // namespace

TEST (VeskUnison, PositionsSpreadUpOddAndDownEven)
{
    EXPECT_EQ (vesk::unisonPosition (0, 1), 0.0f);
    EXPECT_EQ (vesk::unisonPosition (0, 2), 0.0f);
    EXPECT_EQ (vesk::unisonPosition (1, 2), 1.0f);
    EXPECT_EQ (vesk::unisonPosition (1, 3), 1.0f);
    EXPECT_EQ (vesk::unisonPosition (2, 3), -1.0f);
    // Sixteen copies leave eight places above the centre and seven below. Copy 15 therefore
    // reaches 1, but copy 14 stops at -7/8.
    EXPECT_EQ (vesk::unisonPosition (15, 16), 1.0f);
    EXPECT_EQ (vesk::unisonPosition (14, 16), -7.0f / 8.0f);

    // Count 2 at spread 1 in Stereo: copy 1 a full detune up and fully right.
    vesk::UnisonSettings s;
    s.spread = 1.0f;
    s.detuneCents = 50.0f;
    const auto copy = vesk::unisonCopy (1, 2, s, 1.0f);
    // Position 1 takes the full 50 cents, a ratio of about 1.0293.
    EXPECT_NEAR (copy.ratio, std::pow (2.0, 50.0 / 1200.0), 1.0e-9);
    EXPECT_EQ (copy.left, 0.0f);
    EXPECT_NEAR (copy.right, 0.7f / std::sqrt (2.0f), 1.0e-6f);
}

TEST (VeskUnison, StacksAndDetuneLaws)
{
    vesk::UnisonSettings s;
    // With no detune, the ratios show the stack alone.
    s.detuneCents = 0.0f;
    s.unisonCount = 4;
    s.stack = 2; // Fifth
    EXPECT_NEAR (vesk::unisonRatio (1, s), std::pow (2.0, 700.0 / 1200.0), 1.0e-9);
    for (int i : { 0, 2, 3 })
        EXPECT_EQ (vesk::unisonRatio (i, s), 1.0);

    // Five copies are the fewest that include copy 4, the next one raised after copy 1. Copies 0,
    // 2 and 3 stay at the base pitch.
    s.unisonCount = 5;
    s.stack = 1; // Octave
    EXPECT_NEAR (vesk::unisonRatio (1, s), 2.0, 1.0e-9);
    EXPECT_NEAR (vesk::unisonRatio (4, s), 2.0, 1.0e-9);
    EXPECT_EQ (vesk::unisonRatio (3, s), 1.0);

    s.stack = 0;
    s.detuneCents = 40.0f;
    s.unisonCount = 5;
    s.detuneCurve = 1;
    const double squared = vesk::unisonRatio (1, s); // position 0.5, squared law
    // Half way out, the squared law leaves a quarter of the 40 cents, which is 10 cents.
    EXPECT_NEAR (squared, std::pow (2.0, 0.25 * 40.0 / 1200.0), 1.0e-9);
    // Curve 2 must give exactly the same ratio as curve 1 at this position.
    s.detuneCurve = 2;
    EXPECT_EQ (vesk::unisonRatio (1, s), squared);
}

TEST (VeskOscillators, QuantizeStepsAndSyncMultiples)
{
    using vesk::WavetableOscillator;
    EXPECT_FLOAT_EQ (WavetableOscillator::warp (6, 0.3f, 0.0001f, 0.0f), 0.25f); // 4 steps
    // The full amount gives 64 steps: 0.3 x 64 = 19.2 falls to 19, and 19/64 is 0.296875.
    EXPECT_FLOAT_EQ (WavetableOscillator::warp (6, 0.3f, 1.0f, 0.0f), std::floor (64.0f * 0.3f) / 64.0f);
    EXPECT_FLOAT_EQ (WavetableOscillator::warp (2, 0.07f, 0.5f, 0.0f), 0.35f); // 3.5 rounds to 4, plus 1

    const auto table = sineTable();
    const float plain = oneSample (table, 0.07, 2, 0.5f, false);
    EXPECT_NEAR (plain, std::sin (kTwoPi * 0.35f), 1.0e-4f);

    // The blended variant mixes multiples 4 and 5 half and half.
    const float blended = oneSample (table, 0.07, 2, 0.5f, true);
    // Before rounding, the multiple is 3.5 + 1 = 4.5, midway between 4 and 5, so both weigh the
    // same. The two phases are 0.07 x 4 = 0.28 and 0.07 x 5 = 0.35.
    EXPECT_NEAR (blended, 0.5f * (std::sin (kTwoPi * 0.28f) + std::sin (kTwoPi * 0.35f)), 1.0e-4f);
}

TEST (VeskOscillators, AnalogShapeMorphPoints)
{
    vesk::test::TestEngine e;
    e.engine.prepare (48000.0, 64);
    const auto& analog = e.engine.voiceBank.voices[0].analogState[0];
    const auto* tri = analog.shapes.triangle->frame (0, 0);

    for (float phi : { 0.1f, 0.3f, 0.6f })
        EXPECT_FLOAT_EQ (analog.shapeAt (phi, 1.0f / 3.0f, 0.5f, 0), vesk::cubicAtPhase (tri, phi)) << phi;

    // Half way from the triangle to the saw.
    const auto* saw = analog.shapes.saw->frame (0, 0);
    // The shapes sit a third apart: sine at 0, triangle at 1/3, saw at 2/3 and pulse at 1. A shape
    // of 0.5 is therefore an equal mix of triangle and saw.
    EXPECT_NEAR (analog.shapeAt (0.3f, 0.5f, 0.5f, 0),
                 0.5f * (vesk::cubicAtPhase (tri, 0.3f) + vesk::cubicAtPhase (saw, 0.3f)), 1.0e-5f);

    // Shape 1 at pulse width 0.5: a square.
    EXPECT_NEAR (analog.shapeAt (0.25f, 1.0f, 0.5f, 0), 1.0f, 0.02f);
    EXPECT_NEAR (analog.shapeAt (0.75f, 1.0f, 0.5f, 0), -1.0f, 0.02f);
    EXPECT_NEAR (analog.shapeAt (0.25f, 0.0f, 0.5f, 0), 1.0f, 1.0e-3f); // sine
}

TEST (VeskOscillators, NoiseAtTheFloorIsSilentAndKeepsItsState)
{
    vesk::NoiseSource noise;
    noise.random = 12345;
    vesk::NoiseSettings s;
    s.level = 0.0001f;
    float left[32] = {}, right[32] = {};
    noise.render (left, right, 32, 48000.0, 440.0, s);
    // An unchanged state shows that no random numbers were drawn, so the silence is not just noise
    // scaled down to almost nothing.
    EXPECT_EQ (noise.random, 12345u);
    for (float x : left)
        EXPECT_EQ (x, 0.0f);

    s.level = 0.5f;
    // The left buffer is still all zeros here, so a nonzero sample must come from this call.
    noise.render (left, right, 32, 48000.0, 440.0, s);
    EXPECT_NE (noise.random, 12345u);
    EXPECT_GT (std::abs (left[3]), 0.0f);
}

TEST (VeskOscillators, SubIsAnOctaveDownSine)
{
    vesk::SubOscillator sub;
    vesk::SubSettings s;
    s.level = 1.0f;
    s.wave = 0;
    s.octavesDown = 1;
    std::vector<float> left (4800, 0.0f), right (4800, 0.0f);
    // The pitch is given in cycles per sample. 200 Hz taken one octave down is 100 Hz, which fits
    // ten cycles into the 4800 samples.
    sub.render (left.data(), right.data(), 4800, 200.0 / 48000.0, s);
    EXPECT_NEAR (vesk::test::crossingFrequency (left.data(), 0, 4800, 48000.0), 100.0, 0.5);
}
