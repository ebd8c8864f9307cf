#include "products/marrish/dsp/GeneratorBank.h"
#include "products/marrish/dsp/SubEngine.h"
#include "tests/products/marrish/MarrishSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using marrish::dsp::GeneratorBank;
using marrish::dsp::SubEngine;
using marrish::dsp::SubGenerator;
using marrish::dsp::TrackSlot;
using marrish::test::kRate;

namespace
{
constexpr double kPi = 3.141592653589793;

float onePole (double seconds)
{
    return (float)(1.0 - std::exp (-1.0 / (kRate * seconds)));
}

SubGenerator generatorAt (float hz, float level)
{
    SubGenerator g;
    g.prepare (kRate);
    g.reset();
    g.setTarget (hz, level);
    g.frequency = hz;
    g.levelTarget = level;
    return g;
}
} // namespace

// The bank's output: each running generator's sine weighted by its band
// envelope, normalised by the sum of the weights, times the detect band's
// own envelope (5 ms up, 80 ms down) and lifted by 1.122.
TEST (MarrishGeneratorRules, MixFollowsTheBandsAndTheDetectLevel)
{
    GeneratorBank bank;
    bank.prepare (kRate);
    const std::array<TrackSlot, 3> slots{ TrackSlot{ 60.0f, 0.9f }, TrackSlot{ 95.0f, 0.8f }, TrackSlot{} };
    const GeneratorBank::ChipSwitches chips{ true, true, true };
    const float up = onePole (0.005), down = onePole (0.080);
    float envelope = 0.0f;
    double largest = 0.0;
    for (int i = 0; i < (int)kRate; ++i)
    {
        if (i % 8 == 0)
            bank.assign (slots, false, 0.0f, chips);
        const float x = marrish::test::sineAt (60.0, kRate, i, 0.4f) +
                        marrish::test::sineAt (95.0, kRate, i, 0.2f) * (i > 24000 ? 0.25f : 1.0f);
        const float got = bank.render (x);

        envelope += (std::abs (x) - envelope) * (std::abs (x) > envelope ? up : down);
        double weights = 0.0, mix = 0.0;
        for (int g = 0; g < 3; ++g)
        {
            const auto& gen = bank.generator (g);
            if (gen.targetFrequency <= 0.0f)
                continue;
            weights += gen.bandEnvelope;
            mix += gen.amplitude * std::sin (gen.phase) * gen.bandEnvelope;
        }
        const double expected = weights > 1.0e-9 ? mix / weights * envelope * 1.122 : 0.0;
        largest = std::max (largest, std::abs (expected));
        ASSERT_NEAR (got, expected, 1.0e-5 * std::abs (expected) + 1.0e-7) << i;
    }
    EXPECT_GT (largest, 0.2);
}

// One upward crossing asks for the whole phase error over one period of the
// fundamental, but no more than ((1 - amplitude) x 70 + 10) degrees per
// period; a small error is corrected in full.
TEST (MarrishGeneratorRules, PhaseCorrectionIsLimitedByTheAmplitude)
{
    struct Case
    {
        float amplitude;
        double phase;       // before the crossing; the first crossing aims at 0
        double stepDegrees; // asked for per period
    };
    const Case cases[] = { { 0.0f, kPi / 2.0, -80.0 },
                           { 0.5f, kPi / 2.0, -45.0 },
                           { 1.0f, 1.5 * kPi, 10.0 },
                           { 1.0f, 0.05, -0.05 * 180.0 / kPi } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amplitude);
        auto g = generatorAt (100.0f, c.amplitude > 0.0f ? 1.0f : 0.0f);
        g.amplitude = c.amplitude;
        g.levelSmoothed = g.levelTarget;
        g.phase = c.phase;
        g.armed = true;
        g.tick (1.0f); // an upward crossing
        const double period = kRate / 100.0;
        EXPECT_NEAR (g.phaseStep * period * 180.0 / kPi, c.stepDegrees, 1.0e-6);
    }
}

// A generator sounds once its smoothed level reaches 0.5 and then rises by
// f / (2 fs) per sample: two periods of the fundamental from silence to 1.
TEST (MarrishGeneratorRules, GateAtHalfLevelAndTwoPeriodRise)
{
    for (float level : { 0.49f, 0.51f })
    {
        auto g = generatorAt (120.0f, level);
        for (int i = 0; i < (int)kRate; ++i)
            g.tick (marrish::test::sineAt (120.0, kRate, i, 0.3f));
        EXPECT_EQ (g.amplitude, level < 0.5f ? 0.0f : 1.0f) << level;
    }

    auto g = generatorAt (120.0f, 1.0f);
    const float step = (float)(120.0 / (2.0 * kRate));
    float before = 0.0f;
    int rising = 0;
    for (int i = 0; i < (int)kRate && g.amplitude < 1.0f; ++i)
    {
        g.tick (marrish::test::sineAt (120.0, kRate, i, 0.3f));
        if (g.amplitude > 0.0f)
        {
            if (g.amplitude < 1.0f)
                ASSERT_NEAR (g.amplitude - before, step, 1.0e-6f) << i;
            ++rising;
        }
        before = g.amplitude;
    }
    EXPECT_NEAR (rising, 2.0 * kRate / 120.0, 1.0);
}

// Blend acts on a curve: the sub is added at blend^1.7 (0.308 at 0.5).
TEST (MarrishGeneratorRules, BlendAddsTheSubAtBlendToThePowerOnePointSeven)
{
    const auto soloOutput = [] (float blend)
    {
        SubEngine e;
        e.params.blend = blend;
        e.params.subSolo = true;
        e.params.overrideOn = true;
        e.params.overrideFreq = 60.0f;
        e.prepare (kRate, 512);
        auto buffer = marrish::test::toneBuffer (60.0, kRate, (int)kRate);
        e.process (buffer);
        return buffer;
    };
    const auto full = soloOutput (1.0f);
    ASSERT_GT (full.getMagnitude (0, 0, full.getNumSamples()), 0.05f);
    for (float blend : { 0.5f, 0.2f, 0.85f })
    {
        const auto part = soloOutput (blend);
        const double gain = std::pow ((double)blend, 1.7);
        for (int i = 0; i < full.getNumSamples(); ++i)
            ASSERT_NEAR (part.getSample (0, i), gain * full.getSample (0, i), 1.0e-6) << blend << " at " << i;
    }
}
