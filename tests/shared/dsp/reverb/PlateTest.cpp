/*
 * Sets parameters on a prepared Plate and reads its coefficients, fitted decay gains and LFO
 * phases directly, with hardly any audio involved. Each setParameters call stands for one block,
 * so state that is smoothed per block needs repeated calls to settle.
 */
#include "shared/dsp/reverb/Plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace cavorn::dsp;

TEST (Plate, TankAllpassCoefficientsAreCappedByDiffusion)
{
    auto plate = std::make_unique<Plate>();
    plate->prepare (48000.0);

    PlateSettings s;
    for (auto& t : s.bandTimes)
        t = 20.0f;
    s.diffusion = 0.75f;
    plate->setParameters (s);

    for (int h = 0; h < 2; ++h)
    {
        EXPECT_FLOAT_EQ (plate->modulatedAllpass[h].coefficient, -0.7375f);
        EXPECT_FLOAT_EQ (plate->tankAllpass[h].coefficient, 0.465f);
    }

    // A short mid-band decay pulls them below their caps.
    s.bandTimes[2] = 0.1f;
    plate->setParameters (s);
    // The modulated allpass has a negative coefficient, so a smaller magnitude means a greater
    // value; the tank allpass is positive and must fall.
    EXPECT_GT (plate->modulatedAllpass[0].coefficient, -0.7375f);
    EXPECT_LT (plate->tankAllpass[0].coefficient, 0.465f);
}

TEST (Plate, FlatBandTimesGiveFlatTargetsFittedAtOnce)
{
    auto plate = std::make_unique<Plate>();
    plate->prepare (48000.0);

    PlateSettings s;
    for (auto& t : s.bandTimes)
        t = 1.0f;
    plate->setParameters (s);

    // First update after prepare: both halves fitted, forced, whatever their cooldowns.
    for (int h = 0; h < 2; ++h)
    {
        const auto& slot = plate->schedule.slots[(size_t)h];
        EXPECT_FALSE (slot.pending);
        const float t = -30.0f * plate->loopLength[h] / (1.0f * 48000.0f);
        // Equal times in all bands need no shaping between them: the first five gains stay zero
        // and the sixth carries the whole loss.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (slot.fitted[k], 0.0f);
        EXPECT_FLOAT_EQ (slot.fitted[5], t);
        // A single update takes the smoothed gain only 35 % of the way from zero to its fitted
        // value.
        EXPECT_NEAR (slot.current[5], 0.35f * t, 1e-5f);
    }

    // Changes of 0.2 % or less start no fit.
    for (auto& t : s.bandTimes)
        t = 1.0015f;
    plate->setParameters (s);
    // A step of 0.15 % is under the threshold, so the remembered band time stays at the value last
    // fitted.
    EXPECT_EQ (plate->lastBandTimes[0], 1.0f);
}

TEST (Plate, FreezeStopsModulationAndMakesTheLoopLossless)
{
    auto plate = std::make_unique<Plate>();
    plate->prepare (48000.0);

    PlateSettings s;
    s.freezeAmount = 0.9995f;
    plate->setParameters (s);
    EXPECT_NEAR (plate->excursion, 12.0f * 0.0005f, 1e-6f);

    const float phase = plate->lfoPhase[0];
    float l, r;
    plate->process (0.1f, 0.1f, l, r);
    EXPECT_EQ (plate->lfoPhase[0], phase); // above 0.999 the LFOs stand still

    s.freezeAmount = 1.0f;
    // Gains move by a fraction per update, so many updates are needed before the exact comparisons
    // with 1 can hold.
    for (int block = 0; block < 40; ++block)
        plate->setParameters (s);
    for (const auto& f : plate->decayFilters)
    {
        EXPECT_EQ (f.outputGain, 1.0f);
        EXPECT_EQ (f.sections[0][0], 1.0f);
    }
}
