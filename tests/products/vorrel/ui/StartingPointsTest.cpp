/*
 * Checks the built-in starting points from the table through to the processor: fixed order and
 * spot values, stepping with wrap-around, the label derived from four knob values, and applying an
 * entry to real parameters. The last test covers the readout's number format. Only the apply test
 * builds a processor; the others call plain functions or read the table.
 */
#include "products/vorrel/ui/StartingPoints.h"
#include "products/vorrel/VorrelAudioProcessor.h"
#include "products/vorrel/ui/SignalReadout.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace vorrel::ui;

TEST (VorrelStartingPoints, TheTableInOrder)
{
    const char* const names[] = { "Drum Bus Glue",  "808 Weight",        "Kick Punch",         "Snare Crack",
                                  "Bass DI Warmth", "Lead Vocal Warmth", "Backing Vocal Melt", "Acoustic Body",
                                  "Piano Glue",     "Synth Heat",        "Mix Bus 10 Percent", "Parallel Crush" };
    // Stops here on a wrong count, since the loop below would read past a shorter table.
    ASSERT_EQ (std::size (kStartingPoints), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ (kStartingPoints[i].name, names[i]);
    EXPECT_EQ (kStartingPoints[1].tone, -1.5f);
    EXPECT_EQ (kStartingPoints[3].mix, 80.0f);
    EXPECT_EQ (kStartingPoints[11].drive, 100.0f);
    EXPECT_EQ (kStartingPoints[11].mix, 35.0f);
    EXPECT_STREQ (kStartingPoints[10].note, "the leave-it-on setting; everything a touch better");
}

TEST (VorrelStartingPoints, StepsWrapBothWays)
{
    struct Case
    {
        int from, direction, to;
    };
    // -1 and 12 need cases of their own: plain modulo would turn -1 stepped back into 10 and 12
    // stepped forward into 1, not 11 and 0.
    for (const auto& c : { Case{ -1, 1, 0 }, Case{ -1, -1, 11 }, Case{ 11, 1, 0 }, Case{ 0, -1, 11 }, Case{ 4, 1, 5 },
                           Case{ 4, -1, 3 }, Case{ 12, 1, 0 } })
        EXPECT_EQ (stepIndex (c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST (VorrelStartingPoints, LabelsNameTheState)
{
    struct Case
    {
        KnobValues values;
        const char* shown;
        const char* label;
    };
    // Values are drive, tone, mix, output. Drive matches 0.05 away but not 0.1, tone 0.005 away
    // but not 0.01, and a nonempty shown name wins even over values that match an entry.
    const Case cases[] = {
        { { 38.0f, 0.0f, 100.0f, 0.0f }, "", "Drum Bus Glue" },
        { { 38.1f, 0.0f, 100.0f, 0.0f }, "", "Custom" },
        { { 38.0f, 0.01f, 100.0f, 0.0f }, "", "Custom" },
        { { 38.05f, 0.005f, 99.95f, -0.005f }, "", "Drum Bus Glue" },
        { { 20.0f, 0.0f, 100.0f, 0.0f }, "", "Default" },
        { { 100.0f, 2.0f, 35.0f, 0.0f }, "", "Parallel Crush" },
        { { 38.0f, 0.0f, 100.0f, 0.0f }, "Mine", "Mine" },
        { { 55.0f, -1.5f, 100.0f, 0.01f }, "", "Custom" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetLabel (c.shown, c.values), c.label) << c.values[0] << " " << c.values[1];
}

TEST (VorrelStartingPoints, ApplyingTurnsAutoAndPowerOnAndKeepsInputCal)
{
    VorrelAudioProcessor p;
    talvane::test::setValue (p, "auto", 0.0f);
    talvane::test::setValue (p, "power", 0.0f);
    talvane::test::setValue (p, "incal", -4.5f);

    struct Log : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } log;
    // Attached after the setup writes, so only applying is counted, and removed because log is
    // destroyed before p.
    p.addListener (&log);
    applyStartingPoint (p.parameters, 3);
    applyStartingPoint (p.parameters, 12); // nothing
    applyStartingPoint (p.parameters, -1);
    p.removeListener (&log);

    // Entry 3 accounts for all six gestures, one each for drive, tone, mix, output, auto and
    // power; indices 12 and -1 add none.
    EXPECT_EQ (log.begins, 6);
    EXPECT_EQ (log.ends, 6);
    EXPECT_FLOAT_EQ (talvane::test::getValue (p, "drive"), 60.0f);
    EXPECT_FLOAT_EQ (talvane::test::getValue (p, "tone"), 1.5f);
    EXPECT_FLOAT_EQ (talvane::test::getValue (p, "mix"), 80.0f);
    EXPECT_FLOAT_EQ (talvane::test::getValue (p, "output"), 0.0f);
    EXPECT_EQ (talvane::test::getValue (p, "auto"), 1.0f);
    EXPECT_EQ (talvane::test::getValue (p, "power"), 1.0f);
    EXPECT_FLOAT_EQ (talvane::test::getValue (p, "incal"), -4.5f);
}

TEST (VorrelReadoutText, FormatTenths)
{
    struct Case
    {
        int tenths;
        const char* text;
    };
    // -1 tests the sign: integer division of -1 by 10 gives 0 and would lose the minus. -949 is
    // the lowest value still printed as a number.
    for (const auto& c : { Case{ -950, "--" }, Case{ -1000, "--" }, Case{ -949, "-94.9" }, Case{ 0, "0.0" },
                           Case{ -123, "-12.3" }, Case{ 35, "3.5" }, Case{ -1, "-0.1" }, Case{ 120, "12.0" } })
        EXPECT_EQ (formatTenths (c.tenths), c.text) << c.tenths;
}
