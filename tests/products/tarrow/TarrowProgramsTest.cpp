#include "products/tarrow/FactoryPresets.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarrow::test;
using skerrow::Param;

namespace
{
bool isPlayerSwitch (const juce::String& id)
{
    return id == "bypass" || id == "mixLock" || id == "killDry";
}

// Every parameter at a value away from its default.
void moveEverything (SkerrowDelayAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}
} // namespace

TEST (TarrowPrograms, NamesAndSections)
{
    SkerrowDelayAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 45);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    struct Case
    {
        int index;
        const char* name;
    };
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

    std::vector<std::pair<std::string, int>> sections;
    for (const auto& preset : skerrow::factoryPresets())
        if (sections.empty() || sections.back().first != preset.section)
            sections.push_back ({ preset.section, 1 });
        else
            ++sections.back().second;
    const std::vector<std::pair<std::string, int>> expected = {
        { "Vocals", 7 },        { "Drums", 6 },  { "Guitars", 6 },
        { "Keys & Synths", 6 }, { "Mix FX", 8 }, { "Ambient & Sound Design", 11 },
    };
    EXPECT_EQ (sections, expected);
}

// Each program is its listed values on top of the defaults; the three player
// switches keep whatever they were.
TEST (TarrowPrograms, EveryProgramIsItsValuesOnTopOfTheDefaults)
{
    SkerrowDelayAudioProcessor p;
    const auto& bank = skerrow::factoryPresets();
    for (int program = 0; program <= (int)bank.size(); ++program)
    {
        SCOPED_TRACE (program);
        moveEverything (p);
        std::map<juce::String, float> switches;
        for (const auto* id : { "bypass", "mixLock", "killDry" })
            switches[id] = getValue (p, id);
        setValue (p, "mixLock", 0.0f);
        switches["mixLock"] = 0.0f;

        p.setCurrentProgram (program);
        EXPECT_EQ (p.getCurrentProgram(), program);
        EXPECT_EQ (p.sharedName.get().factoryIndex, program);

        std::map<juce::String, float> listed;
        if (program > 0)
            for (const auto& [param, value] : bank[(size_t)program - 1].values)
                listed[skerrow::paramId (param)] = value;

        for (auto* parameter : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto id = ranged->getParameterID();
            const float now = getValue (p, id);
            if (isPlayerSwitch (id))
                EXPECT_EQ (now, switches[id]) << id;
            else if (listed.count (id) != 0)
                EXPECT_NEAR (now, listed[id], 1.0e-3f) << id;
            else
                EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f) << id;
        }
    }
}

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

    p.setCurrentProgram (99);
    EXPECT_EQ (p.getCurrentProgram(), 44);
    p.setCurrentProgram (-5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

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
        for (auto& v : preset.params)
        {
            if (v.id == "mix")
                v.value = 0.7f;
            if (v.id == "a_time")
                v.value = 0.2f;
        }
        preset.params.push_back ({ "killDry", 1.0f }); // never applied, even when present
        setValue (p, "mix", 35.0f);
        const auto status = menu.applyPreset (preset);
        EXPECT_TRUE (status.isOk()) << status.message;
        EXPECT_NEAR (p.parameters.getParameter ("a_time")->getValue(), 0.2f, 1.0e-6f);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 35.0f : 70.0f, 1.0e-4f);
        EXPECT_EQ (getValue (p, "killDry"), 0.0f);
    }
}

TEST (TarrowPrograms, UserPresetsLeaveThePlayerSwitchesOut)
{
    SkerrowDelayAudioProcessor p;
    const auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.productCode, "Tqw1");
    EXPECT_EQ (adapter.productName, "Tarrow Delay");
    EXPECT_EQ (adapter.shownPreset, &p.sharedName);
    EXPECT_EQ (adapter.excludedIds, (std::vector<std::string>{ "bypass", "mixLock", "killDry" }));

    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    const auto preset = menu.capturePreset ("Any");
    EXPECT_EQ (preset.params.size(), 52u);
}
