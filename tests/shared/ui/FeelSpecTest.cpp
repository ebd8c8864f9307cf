/*
 * Pins the arithmetic behind stepping, snapping and wheel input with tables of inputs and results.
 * A `FeelSpec` supplies the mode, step sizes and windows; `stepOnGrid` and `snapToDetent` work out
 * a new value, while `WheelAccumulator` turns wheel travel into whole steps. The accumulator
 * carries a remainder and a time from call to call, so each wheel scenario starts with a new one.
 */
#include "shared/ui/FeelSpec.h"

#include <gtest/gtest.h>

using namespace vantor4::ui;

TEST (FeelSpec, DefaultsInDeclarationOrder)
{
    // `constexpr` makes the build fail if a default spec can no longer be made at compile time.
    constexpr FeelSpec spec{};
    EXPECT_EQ (spec.mode, FeelSpec::rangeLinear);
    EXPECT_EQ (spec.step, 0.05);
    EXPECT_EQ (spec.fineStep, 0.01);
    EXPECT_EQ (spec.reference, 0.0);
    EXPECT_EQ (spec.fineDragFactor, 0.1);
    EXPECT_EQ (spec.snapGrid, 0.0);
    EXPECT_EQ (spec.snapWindow, 0.15);
    EXPECT_EQ (spec.detentValue, 0.0);
    EXPECT_EQ (spec.detentWindow, 0.0);
    EXPECT_TRUE (spec.resetOnDoubleClick);
    EXPECT_EQ (spec.resetValue, 0.0);
}

TEST (FeelSpec, NextGridIndex)
{
    struct Case
    {
        double position;
        int steps;
        double expected;
    };
    // A position very near a grid line counts as on it: 2.0004 is taken as 2 and goes up to 3,
    // 1.9995 is taken as 2 and goes down to 1. From clearly between lines a move only reaches the
    // next line, so 2.3 with three steps also stops at 3.
    for (const auto& c : { Case{ 2.0004, 1, 3 }, Case{ 2.3, 1, 3 }, Case{ 2.3, -1, 2 }, Case{ 2.3, 3, 3 },
                           Case{ -1.5, -1, -2 }, Case{ 1.9995, -1, 1 } })
        EXPECT_EQ (nextGridIndex (c.position, c.steps), c.expected) << c.position << " " << c.steps;
}

TEST (FeelSpec, StepOnGridModes)
{
    FeelSpec offset;
    offset.mode = FeelSpec::offset;
    offset.step = 0.5;
    offset.reference = 0.25;

    FeelSpec ratio;
    ratio.mode = FeelSpec::logRatio;
    ratio.step = 2.0;
    ratio.reference = 1.0;

    FeelSpec linear; // 0.05 of travel, 0.01 fine

    FeelSpec unknown;
    unknown.mode = 7;

    struct Case
    {
        const FeelSpec* spec;
        double value;
        int steps;
        bool fine;
        double lo, hi, expected;
    };
    // Offset grid: 1.0 sits at (1.0 - 0.25) / 0.5 = 1.5, so up is index 2, or 1.25, and down is
    // index 1, or 0.75. Ratio grid: log2 (100) = 6.64 goes up to 2^7 = 128 or down to 2^6 = 64. A
    // value of 0 has no logarithm and is treated as 1e-6. An unknown mode returns the value
    // unchanged.
    const Case cases[] = {
        { &offset, 1.0, 1, false, -10, 10, 1.25 },
        { &offset, 1.0, -1, false, -10, 10, 0.75 },
        { &offset, 0.75, 1, false, -10, 10, 1.25 },
        { &offset, 9.9, 1, false, 10, -10, 10.0 }, // swapped range, clamped
        { &ratio, 100.0, 1, false, 0, 1000, 128.0 },
        { &ratio, 100.0, -1, false, 0, 1000, 64.0 },
        { &ratio, 0.0, 1, false, 0, 1000, std::pow (2.0, std::ceil (std::log (1e-6) / std::log (2.0))) },
        { &linear, 5.0, 1, false, 0, 100, 10.0 },
        { &linear, 5.0, 1, true, 0, 100, 6.0 },
        { &linear, 99.0, 1, false, 0, 100, 100.0 },
        { &unknown, 3.0, 1, false, 0, 10, 3.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (stepOnGrid (c.value, c.steps, *c.spec, c.fine, c.lo, c.hi), c.expected, 1e-12)
            << "mode " << c.spec->mode << " value " << c.value;
}

TEST (FeelSpec, LogRatioWithStepOfOneOrLessLeavesValue)
{
    FeelSpec ratio;
    ratio.mode = FeelSpec::logRatio;
    // The logarithm of 1 is 0, so a ratio of 1 cannot space out a grid.
    ratio.step = 1.0;
    EXPECT_EQ (stepOnGrid (100.0, 1, ratio, false, 0, 1000), 100.0);
}

TEST (FeelSpec, SnapToDetent)
{
    EXPECT_EQ (snapToDetent (2.1, 1.0, 0.15, 0.0, 0.0), 2.0);
    EXPECT_EQ (snapToDetent (2.2, 1.0, 0.15, 0.0, 0.0), 2.2);
    EXPECT_EQ (snapToDetent (2.15, 1.0, 0.15, 0.0, 0.0), 2.0);
    EXPECT_EQ (snapToDetent (0.4, 1.0, 0.15, 0.5, 0.1), 0.5); // detent wins over the grid
    EXPECT_EQ (snapToDetent (0.65, 1.0, 0.15, 0.5, 0.1), 0.65);

    FeelSpec spec;
    spec.detentValue = 0.5;
    spec.detentWindow = 1.0;
    EXPECT_EQ (spec.snapToDetent (0.7), 0.7); // no grid: detent ignored too
}

TEST (FeelSpec, WheelSteps)
{
    auto wheel = [] (float dx, float dy, bool smooth)
    {
        juce::MouseWheelDetails w{};
        w.deltaX = dx;
        w.deltaY = dy;
        w.isSmooth = smooth;
        return w;
    };

    WheelAccumulator notched;
    EXPECT_EQ (notched.stepsFor (wheel (0, 0.1f, false), 1000), 1);
    EXPECT_EQ (notched.stepsFor (wheel (0, 0.7f, false), 1010), 2);
    EXPECT_EQ (notched.stepsFor (wheel (0, -0.9f, false), 1020), -2);
    EXPECT_EQ (notched.stepsFor (wheel (0.3f, 0, false), 1030), -1); // horizontal: right lowers

    WheelAccumulator smooth;
    EXPECT_EQ (smooth.stepsFor (wheel (0, 0.05f, true), 1000), 0);
    // 0.05 + 0.05 = 0.10; one step uses 0.06 and 0.04 is carried on.
    EXPECT_EQ (smooth.stepsFor (wheel (0, 0.05f, true), 1100), 1);
    EXPECT_NEAR (smooth.remainder, 0.04f, 1e-6f);

    WheelAccumulator paused;
    paused.stepsFor (wheel (0, 0.05f, true), 1000);
    // A gap of 600 ms drops the carried 0.05, where the 100 ms above kept it.
    EXPECT_EQ (paused.stepsFor (wheel (0, 0.05f, true), 1600), 0);

    WheelAccumulator reversed;
    reversed.stepsFor (wheel (0, 0.05f, true), 1000);
    // Turning back discards the old remainder instead of cancelling against it.
    EXPECT_EQ (reversed.stepsFor (wheel (0, -0.05f, true), 1100), 0);
    EXPECT_NEAR (reversed.remainder, -0.05f, 1e-7f);

    WheelAccumulator zero;
    // An event without movement must not touch the time stamp.
    EXPECT_EQ (zero.stepsFor (wheel (0, 0, false), 5000), 0);
    EXPECT_EQ (zero.lastTimeMs, 0);
}

TEST (FeelSpec, ModifiersOutsideProTools)
{
    const auto mods = feelModifiers();
    EXPECT_EQ (mods.fine, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (mods.reset, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (
        isResetClick (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FALSE (
        isResetClick (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier)));
}
