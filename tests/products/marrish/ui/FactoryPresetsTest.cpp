/*
 * Checks the table of 32 factory presets and the functions that read it. valuesOf turns a table
 * row into the PresetValues that matchFactoryPreset and presetLine take, so each row can be fed
 * back and must be found at its own index. Index -1 stands for no match, both as a result and as
 * the start of a step.
 */
#include "products/marrish/ui/FactoryPresets.h"

#include <gtest/gtest.h>

#include <set>

using namespace marrish::ui;

namespace
{
PresetValues valuesOf (int i)
{
    const auto& p = kFactoryPresets[(size_t)i];
    return { p.blend, p.detect, p.resonance, p.clip, p.output, true };
}
} // namespace

TEST (MarrishFactoryPresets, ThirtyTwoUniqueRowsInContiguousGroups)
{
    ASSERT_EQ (kFactoryPresets.size(), 32u);
    std::set<std::string> sourcesSeen;
    std::string previous;
    std::set<std::tuple<float, float, float, float, float>> values;
    for (const auto& p : kFactoryPresets)
    {
        EXPECT_STRNE (p.name, "");
        EXPECT_STRNE (p.genre, "");
        if (previous != p.source)
        {
            // A source enters the set when its run starts, so one that comes back after another
            // source fails the insert.
            EXPECT_TRUE (sourcesSeen.insert (p.source).second) << p.source << " appears in two runs";
            previous = p.source;
        }
        // Matching looks at these five values, so two equal rows could not both be found at their
        // own index.
        EXPECT_TRUE (values.insert ({ p.blend, p.detect, p.resonance, p.clip, p.output }).second) << p.name;
    }
    EXPECT_EQ (sourcesSeen, (std::set<std::string>{ "808", "Bass DI", "Synth Bass", "Kick", "Mix Bus" }));

    struct Row
    {
        int index;
        const char* name;
        const char* source;
        const char* genre;
        float blend, detect, resonance, clip, output;
    };
    for (const auto& r : { Row{ 0, "First Brick", "808", "Hip Hop", 0.8f, 220, 0.15f, 0.45f, 0 },
                           Row{ 5, "Iron Column", "808", "Hip Hop", 1, 210, 0, 0.8f, -1.5f },
                           Row{ 16, "Analog Basement", "Synth Bass", "House", 0.6f, 280, 0.3f, 0.35f, 0 },
                           Row{ 31, "Broadcast Floor", "Mix Bus", "Any", 0.3f, 290, 0.2f, 0.25f, 0 } })
    {
        const auto& p = kFactoryPresets[(size_t)r.index];
        EXPECT_STREQ (p.name, r.name);
        EXPECT_STREQ (p.source, r.source);
        EXPECT_STREQ (p.genre, r.genre);
        EXPECT_EQ (p.blend, r.blend);
        EXPECT_EQ (p.detect, r.detect);
        EXPECT_EQ (p.resonance, r.resonance);
        EXPECT_EQ (p.clip, r.clip);
        EXPECT_EQ (p.output, r.output);
    }
}

TEST (MarrishFactoryPresets, MatchingToleratesRoundingOnly)
{
    for (int i = 0; i < kNumFactoryPresets; ++i)
        EXPECT_EQ (matchFactoryPreset (valuesOf (i)), i);

    auto concrete = valuesOf (1);
    concrete.output = -0.99f; // one step of 0.01 dB away
    EXPECT_EQ (matchFactoryPreset (concrete), -1);
    // -0.996 against -1.0 is 0.004 off and matches, while 0.01 off does not, so the output's
    // tolerance lies between the two.
    concrete.output = -1.0f + 0.004f;
    EXPECT_EQ (matchFactoryPreset (concrete), 1);

    auto brick = valuesOf (0);
    brick.detect = 220.1f;
    EXPECT_EQ (matchFactoryPreset (brick), -1);

    auto muted = valuesOf (0);
    muted.chipsOn = false;
    EXPECT_EQ (matchFactoryPreset (muted), -1) << "a muted chip matches nothing";
}

TEST (MarrishFactoryPresets, SteppingWrapsAndStartsFromNone)
{
    EXPECT_EQ (stepFactoryIndex (-1, 1), 0);
    EXPECT_EQ (stepFactoryIndex (-1, -1), 31);
    EXPECT_EQ (stepFactoryIndex (31, 1), 0);
    EXPECT_EQ (stepFactoryIndex (31, -1), 30);
    // A step of 0 is no standstill: from the first row it lands on the last.
    EXPECT_EQ (stepFactoryIndex (0, 0), 31);
}

TEST (MarrishFactoryPresets, ScreenLines)
{
    // With the first flag false the line says nothing of the other two, though both are set.
    EXPECT_EQ (modeLine (false, true, true), "POWER OFF");
    EXPECT_EQ (modeLine (true, true, true), "MANUAL  /  SUB SOLO");
    EXPECT_EQ (modeLine (true, false, false), "AUTO TRACKING  /  OVERRIDE STANDBY");

    PresetValues defaults{ 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, true };
    EXPECT_EQ (presetLine (defaults), "Default");
    // The default settings are not a table row; presetLine names them itself, and 0.01 dB is
    // enough to lose the name.
    defaults.output = 0.01f;
    EXPECT_EQ (presetLine (defaults), "Custom");
    EXPECT_EQ (presetLine (valuesOf (0)), "808 / First Brick");
    auto muted = valuesOf (0);
    muted.chipsOn = false;
    EXPECT_EQ (presetLine (muted), "Custom");
}
