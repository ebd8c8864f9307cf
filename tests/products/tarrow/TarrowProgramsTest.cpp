/*
 * Loads the processor's 45 programs, and user presets through UserPresetMenu, and reads the
 * parameters back. The broadest check pushes the parameters far from their defaults, selects a
 * program, then compares the result with a hand-written default table overlaid with that program's
 * listed values. Bypass, mixLock and killDry stand apart: a load has to leave them as they were,
 * and mixLock decides whether mix follows the load. Since moveEverything moves the lock too, the
 * tests that call it set mixLock back to 0 before they select a program.
 */
#include "products/tarrow/FactoryPresets.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarrow::test;
using skerrow::Param;

namespace
{
// Splits the parameters into two kinds of expectation: these three are compared with their value
// before the load, the rest with the default table. An id added here must leave defaults() too.
bool isPlayerSwitch (const juce::String& id)
{
    return id == "bypass" || id == "mixLock" || id == "killDry";
}

// Every parameter at a value away from its default.
void moveEverything (SkerrowDelayAudioProcessor& p)
{
    // Works on normalised values: a default below 0.5 goes to 1, one of 0.5 or more goes to 0.
    // Each parameter so ends at least half its range away from its default, and a value the
    // program failed to write can't pass for a reset one.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}
} // namespace

// The section sizes add up to 44 (7 + 6 + 6 + 6 + 8 + 11) while the processor reports 45 programs,
// because program 0, "Default", comes on top of the factory list.
TEST (TarrowPrograms, NamesAndSections)
{
    SkerrowDelayAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 45);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Rows pair a program index with its expected name, including indices just outside the valid
    // range of 0 to 44.
    struct Case
    {
        int index;
        const char* name;
    };
    // The two ends differ: -1 still answers with the name of program 0, while 45, one past the
    // last, gives an empty name.
    const Case cases[] = { { -1, "Default" },
                           { 0, "Default" },
                           { 1, "Tape Slap 120" },
                           { 14, "Bucket Slap 140" },
                           { 20, "E-Piano Eighth" },
                           { 21, "Pad Wash" },
                           { 44, "Static Between Stations" },
                           { 45, "" } };
    for (const auto& c : cases)
        EXPECT_EQ (p.getProgramName (c.index), c.name) << c.index;

    // Counts runs of neighbouring presets with the same section. A section split in two by another
    // would show up as two entries and fail, so both grouping and order are checked, not just
    // totals.
    std::vector<std::pair<std::string, int>> sections;
    for (const auto& preset : skerrow::factoryPresets())
        if (sections.empty() || sections.back().first != preset.section)
            sections.push_back ({ preset.section, 1 });
        else
            ++sections.back().second;
    // With program 0 in front, these sizes put Vocals at 1 to 7, Drums at 8 to 13, Guitars at 14
    // to 19, and so on up to 44.
    const std::vector<std::pair<std::string, int>> expected = {
        { "Vocals", 7 },        { "Drums", 6 },  { "Guitars", 6 },
        { "Keys & Synths", 6 }, { "Mix FX", 8 }, { "Ambient & Sound Design", 11 },
    };
    EXPECT_EQ (sections, expected);
}

namespace
{
// Every parameter's default, engine A then B, then the globals (the three
// player switches left out).
const std::map<juce::String, float>& defaults()
{
    // Built once on the first call and then shared, so callers can hold the returned reference for
    // the whole run.
    static const std::map<juce::String, float> table = []
    {
        std::map<juce::String, float> d;
        // One row per suffix with the defaults of both engines side by side, in real units rather
        // than normalised. The 21 rows make 42 entries, and the ten globals below bring the table
        // to 52.
        const struct
        {
            const char* suffix;
            float a, b;
        } engine[] = { { "on", 1, 1 },
                       { "sync", 1, 1 },
                       { "time", 500, 375 },
                       { "division", 13, 11 },
                       { "timeMode", 0, 0 },
                       { "feedback", 38, 25 },
                       { "character", 1, 2 },
                       { "age", 30, 35 },
                       { "noise", 1, 1 },
                       { "filterType", 0, 0 },
                       { "filterFreq", 2000, 2000 },
                       { "filterRes", 15, 15 },
                       { "drive", 12, 8 },
                       { "diffuse", 8, 0 },
                       { "pitch", 0, 0 },
                       { "pitchMode", 0, 0 },
                       { "depth", 25, -15 },
                       { "pan", 0, 0 },
                       { "width", 100, 100 },
                       { "level", 0, -3 },
                       { "reverse", 0, 0 } };
        for (const auto& e : engine)
        {
            // The row "time" becomes a_time at 500 and b_time at 375.
            d[juce::String ("a_") + e.suffix] = e.a;
            d[juce::String ("b_") + e.suffix] = e.b;
        }
        // The list type is spelled out because a range-for can't deduce one from nested braces.
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>>{ { "routing", 0 },
                                                                                             { "swing", 50 },
                                                                                             { "nudge", 0 },
                                                                                             { "duckAmount", 0 },
                                                                                             { "duckAttack", 5 },
                                                                                             { "duckRelease", 250 },
                                                                                             { "freeze", 0 },
                                                                                             { "mix", 22 },
                                                                                             { "outTrim", 0 },
                                                                                             { "globalWidth", 100 } })
            d[id] = value;
        return d;
    }();
    return table;
}
} // namespace

// Chosen programs with every value the bank lists for them; all other
// parameters take their defaults and the three player switches keep
// whatever they were.
TEST (TarrowPrograms, ChosenProgramsAreTheirValuesOnTopOfTheDefaults)
{
    using Values = std::map<juce::String, float>;
    // Values here are in real units, and an id left out means the default is expected: program 2
    // doesn't list b_time, so 375 must come back. A listed value may equal the default, as mix at
    // 22 does in program 14. The last row lists nothing, so program 0 must give the plain
    // defaults.
    const std::pair<int, Values> programs[] = {
        { 2,
          { { "a_sync", 0 },
            { "a_time", 90 },
            { "a_character", 0 },
            { "a_feedback", 5 },
            { "a_drive", 0 },
            { "a_depth", -20 },
            { "a_diffuse", 0 },
            { "b_on", 0 },
            { "mix", 15 } } },
        { 5,
          { { "a_character", 2 },
            { "a_division", 10 },
            { "a_feedback", 30 },
            { "a_depth", 55 },
            { "duckAmount", 70 },
            { "b_on", 0 },
            { "mix", 18 } } },
        { 9,
          { { "a_feedback", 65 },
            { "a_age", 55 },
            { "a_drive", 35 },
            { "a_filterType", 1 },
            { "a_filterFreq", 3200 },
            { "a_filterRes", 30 },
            { "a_depth", 30 },
            { "duckAmount", 20 },
            { "b_on", 0 },
            { "mix", 30 } } },
        { 14,
          { { "a_character", 2 },
            { "a_sync", 0 },
            { "a_time", 140 },
            { "a_feedback", 15 },
            { "a_age", 45 },
            { "a_depth", -10 },
            { "b_on", 0 },
            { "mix", 22 } } },
        { 18,
          { { "a_sync", 0 },
            { "a_time", 210 },
            { "a_feedback", 30 },
            { "a_pan", -60 },
            { "a_depth", 10 },
            { "b_character", 1 },
            { "b_sync", 0 },
            { "b_time", 290 },
            { "b_feedback", 30 },
            { "b_pan", 60 },
            { "b_depth", 25 },
            { "b_level", -2 },
            { "mix", 24 } } },
        { 21,
          { { "a_character", 3 },
            { "a_division", 16 },
            { "a_feedback", 60 },
            { "a_diffuse", 85 },
            { "a_depth", 70 },
            { "b_character", 1 },
            { "b_division", 13 },
            { "b_feedback", 30 },
            { "b_depth", 40 },
            { "b_level", -4 },
            { "mix", 30 } } },
        { 27,
          { { "a_character", 0 },
            { "a_sync", 0 },
            { "a_time", 25 },
            { "a_feedback", 0 },
            { "a_pan", -100 },
            { "a_diffuse", 0 },
            { "a_drive", 0 },
            { "a_depth", 0 },
            { "b_character", 0 },
            { "b_sync", 0 },
            { "b_time", 37 },
            { "b_feedback", 0 },
            { "b_pan", 100 },
            { "b_diffuse", 0 },
            { "b_depth", 0 },
            { "b_level", 0 },
            { "mix", 30 } } },
        { 29, { { "a_feedback", 30 }, { "a_reverse", 1 }, { "a_depth", 25 }, { "b_on", 0 }, { "mix", 26 } } },
        { 31,
          { { "a_character", 2 },
            { "a_feedback", 55 },
            { "duckAmount", 85 },
            { "duckAttack", 2 },
            { "duckRelease", 400 },
            { "a_depth", 25 },
            { "b_on", 0 },
            { "mix", 28 } } },
        { 33,
          { { "routing", 3 },
            { "a_character", 0 },
            { "a_division", 10 },
            { "a_feedback", 10 },
            { "a_level", -6 },
            { "b_division", 11 },
            { "b_feedback", 45 },
            { "b_depth", 30 },
            { "b_level", 0 },
            { "mix", 26 } } },
        { 37,
          { { "a_character", 2 },
            { "a_division", 16 },
            { "a_feedback", 50 },
            { "a_pitch", -12 },
            { "a_pitchMode", 1 },
            { "a_depth", 40 },
            { "b_on", 0 },
            { "mix", 28 } } },
        { 42,
          { { "a_division", 16 },
            { "a_reverse", 1 },
            { "a_feedback", 45 },
            { "a_age", 45 },
            { "a_depth", 50 },
            { "b_character", 3 },
            { "b_division", 13 },
            { "b_feedback", 35 },
            { "b_diffuse", 60 },
            { "b_depth", -10 },
            { "mix", 32 } } },
        { 43,
          { { "a_character", 3 },
            { "a_division", 9 },
            { "a_feedback", 65 },
            { "a_pitch", 0.25f },
            { "a_diffuse", 55 },
            { "a_depth", 35 },
            { "b_on", 0 },
            { "mix", 30 } } },
        { 44,
          { { "a_character", 3 },
            { "a_sync", 0 },
            { "a_time", 500 },
            { "a_age", 100 },
            { "a_feedback", 70 },
            { "a_filterType", 3 },
            { "a_filterFreq", 900 },
            { "a_filterRes", 25 },
            { "a_depth", 60 },
            { "b_on", 0 },
            { "mix", 35 } } },
        { 0, {} },
    };

    // One processor serves all rows, so each program is loaded over the state the previous one
    // left, moved away from the defaults again.
    SkerrowDelayAudioProcessor p;
    for (const auto& [program, listed] : programs)
    {
        SCOPED_TRACE (program);
        moveEverything (p);
        // moveEverything may have switched the lock on, and a held mix would then miss the
        // program's value.
        setValue (p, "mixLock", 0.0f);
        // Taken after the lock is cleared and just before the load, so the comparison below sees
        // only what the program change did.
        std::map<juce::String, float> switches;
        for (const auto* id : { "bypass", "mixLock", "killDry" })
            switches[id] = getValue (p, id);

        // Selecting a program must update both the index the host reads and the one kept in the
        // shared preset name.
        p.setCurrentProgram (program);
        EXPECT_EQ (p.getCurrentProgram(), program);
        EXPECT_EQ (p.sharedName.get().factoryIndex, program);

        for (auto* parameter : p.getParameters())
        {
            // The ID belongs to the derived class, so this relies on every parameter of the
            // processor being a RangedAudioParameter.
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
            if (isPlayerSwitch (id))
            {
                EXPECT_EQ (getValue (p, id), switches[id]) << id;
                continue;
            }
            // A parameter added to the processor without a row in the table stops the test here
            // with its ID, before at() below could throw.
            ASSERT_EQ (defaults().count (id), 1u) << id;
            const auto it = listed.find (id);
            // A listed value wins over the default. The tolerance leaves room for rounding between
            // real and normalised values.
            EXPECT_NEAR (getValue (p, id), it != listed.end() ? it->second : defaults().at (id), 1.0e-3f) << id;
        }
    }
}

// Every program, whatever it lists, leaves the three player switches alone.
TEST (TarrowPrograms, NoProgramTouchesThePlayerSwitches)
{
    // Runs over the whole bank, program 0 included, where the test above takes chosen programs
    // only.
    SkerrowDelayAudioProcessor p;
    for (int program = 0; program < p.getNumPrograms(); ++program)
    {
        moveEverything (p);
        setValue (p, "mixLock", 0.0f);
        // Read after the move, so a program that reset either switch to its default would be
        // noticed.
        const float bypass = getValue (p, "bypass"), killDry = getValue (p, "killDry");
        p.setCurrentProgram (program);
        EXPECT_EQ (getValue (p, "bypass"), bypass) << program;
        EXPECT_EQ (getValue (p, "killDry"), killDry) << program;
        EXPECT_EQ (getValue (p, "mixLock"), 0.0f) << program;
    }
}

// Covers values that stand out, such as feedback above 100 and a pitch of a quarter step, and then
// indices outside the bank. No reset is needed between loads, as each program also returns the
// parameters it doesn't list to their defaults.
TEST (TarrowPrograms, ProgramOneAndTheBanksNotableValues)
{
    SkerrowDelayAudioProcessor p;
    p.setCurrentProgram (1);
    struct Case
    {
        const char* id;
        float value;
    };
    const Case program1[] = { { "a_sync", 0 },    { "a_time", 120 },  { "a_feedback", 8 }, { "a_age", 35 },
                              { "a_depth", -10 }, { "a_diffuse", 0 }, { "b_on", 0 },       { "mix", 18 } };
    for (const auto& c : program1)
        EXPECT_NEAR (getValue (p, c.id), c.value, 1.0e-3f) << c.id;

    p.setCurrentProgram (13);
    EXPECT_NEAR (getValue (p, "swing"), 66.7f, 1.0e-3f);
    p.setCurrentProgram (40);
    EXPECT_NEAR (getValue (p, "a_feedback"), 104.0f, 1.0e-3f);
    p.setCurrentProgram (43);
    EXPECT_NEAR (getValue (p, "a_pitch"), 0.25f, 1.0e-4f);

    // Selection clamps at both ends: 99 lands on 44 and -5 on 0. That is unlike getProgramName,
    // which returns an empty name past the end.
    p.setCurrentProgram (99);
    EXPECT_EQ (p.getCurrentProgram(), 44);
    p.setCurrentProgram (-5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

// With the lock on, mix stays at 40 through both programs and at 35 through the user preset. With
// it off, the same steps give 18, 22 and 70.
TEST (TarrowPrograms, MixLockKeepsTheMixAcrossProgramsAndUserPresets)
{
    for (const bool lock : { true, false })
    {
        SCOPED_TRACE (lock);
        SkerrowDelayAudioProcessor p;
        setValue (p, "mix", 40.0f);
        setValue (p, "mixLock", lock ? 1.0f : 0.0f);
        p.setCurrentProgram (1);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 40.0f : 18.0f, 1.0e-4f);
        p.setCurrentProgram (0);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 40.0f : 22.0f, 1.0e-4f);

        talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
        auto preset = menu.capturePreset ("Wide");
        // Captured values are normalised, so 0.7 for mix stands for 70.
        for (auto& v : preset.params)
        {
            if (v.id == "mix")
                v.value = 0.7f;
            // Shows that the preset really was applied: with the lock on, an unchanged mix alone
            // could also mean that nothing was loaded.
            if (v.id == "a_time")
                v.value = 0.2f;
        }
        preset.params.push_back ({ "killDry", 1.0f }); // never applied, even when present
        // Differs from the 40 and 22 seen before and from the preset's 70, so the final check can
        // tell a kept mix from a loaded one.
        setValue (p, "mix", 35.0f);
        const auto status = menu.applyPreset (preset);
        EXPECT_TRUE (status.isOk()) << status.message;
        EXPECT_NEAR (p.parameters.getParameter ("a_time")->getValue(), 0.2f, 1.0e-6f);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 35.0f : 70.0f, 1.0e-4f);
        EXPECT_EQ (getValue (p, "killDry"), 0.0f);
    }
}

// The adapter names the switches to exclude, and a captured preset must then hold the 52 remaining
// parameters, as many as defaults() lists.
TEST (TarrowPrograms, UserPresetsLeaveThePlayerSwitchesOut)
{
    SkerrowDelayAudioProcessor p;
    const auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.productCode, "Tqw1");
    EXPECT_EQ (adapter.productName, "Tarrow Delay");
    // Compares addresses: the adapter points into the processor, which therefore has to outlive
    // it.
    EXPECT_EQ (adapter.shownPreset, &p.sharedName);
    EXPECT_EQ (adapter.excludedIds, (std::vector<std::string>{ "bypass", "mixLock", "killDry" }));

    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    const auto preset = menu.capturePreset ("Any");
    EXPECT_EQ (preset.params.size(), 52u);
}
