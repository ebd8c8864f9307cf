/*
 * Pins down a parameter that stores only 0 or 1, whatever a host sends, and its conversion to and
 * from text, with the built-in words and with custom functions.
 */
#include "shared/processor/BoolParam.h"

#include <gtest/gtest.h>

TEST (BoolParam, ValueIsAlwaysExactlyOffOrOn)
{
    talvane::BoolParam p ({ "band1_on", 1 }, "Band 1 On", false);
    EXPECT_EQ (p.getValue(), 0.0f);
    EXPECT_EQ (p.getDefaultValue(), 0.0f);

    // The switch point is 0.5 and belongs to On: 0.5 becomes 1, 0.4999 becomes 0.
    const std::pair<float, float> cases[] = { { 0.5f, 1.0f }, { 0.4999f, 0.0f }, { 0.27f, 0.0f }, { 0.9f, 1.0f } };
    for (const auto& [set, expected] : cases)
    {
        p.setValue (set);
        EXPECT_EQ (p.getValue(), expected) << set;
    }

    EXPECT_EQ (p.getNumSteps(), 2);
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_TRUE (p.isBoolean());
    EXPECT_EQ (p.getNormalisableRange().interval, 1.0f);

    talvane::BoolParam on ({ "comp", 1 }, "Comp", true);
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_EQ (on.getDefaultValue(), 1.0f);
}

TEST (BoolParam, TextBothWays)
{
    talvane::BoolParam p ({ "mute", 1 }, "Mute", false);
    EXPECT_EQ (p.getText (0.7f, 2), "On");
    // The second argument is a maximum length: 2 cuts "Off" to "Of", while 0 means no limit.
    EXPECT_EQ (p.getText (0.2f, 2), "Of");
    EXPECT_EQ (p.getText (0.2f, 0), "Off");

    for (const char* yes : { "  yes ", "TRUE", "t", "1", "On", "y" })
        EXPECT_EQ (p.getValueForText (yes), 1.0f) << yes;
    // Text that is not a known word for On reads as Off, even "2" and "enabled".
    for (const char* no : { "off", "no", "0", "2", "enabled", "" })
        EXPECT_EQ (p.getValueForText (no), 0.0f) << no;

    talvane::BoolParam custom ({ "link", 1 }, "Link", false,
                               juce::AudioParameterBoolAttributes()
                                   .withStringFromValueFunction ([] (bool v, int) { return v ? "Linked" : "Free"; })
                                   .withValueFromStringFunction ([] (const juce::String& t) { return t == "Linked"; }));
    EXPECT_EQ (custom.getText (1.0f, 0), "Linked");
    EXPECT_EQ (custom.getValueForText ("Linked"), 1.0f);
    // A custom parser replaces the built-in words, so "yes" no longer means On.
    EXPECT_EQ (custom.getValueForText ("yes"), 0.0f);
}
