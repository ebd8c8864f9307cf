/*
 * Loads presets written as XML into a whole processor and checks where each part ends up. A load
 * reaches three places, and the tests read them all: the parameter values, the properties and
 * routes in the state tree, and the tables and routes the engine plays from. Other tests cover the
 * reset to the initial patch, tables set by number or through the state, and the patch a new
 * instance starts with.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

namespace patch_test
{
// Returns null if the text does not parse. The callers dereference the result at once, so their
// text must be well-formed.
std::unique_ptr<juce::XmlElement> presetOf (const char* text)
{
    return juce::parseXML (juce::String (text));
}

// A route without a slot property reads as -1 and so matches no real slot. If nothing matches, the
// result is an invalid tree, which callers test with isValid().
juce::ValueTree routeInSlot (VeskAudioProcessor& p, int slot)
{
    for (auto route : p.parameters.state.getChildWithName ("MODROUTES"))
        if ((int)route.getProperty ("slot", -1) == slot)
            return route;
    return {};
}

// Reads the value in the parameter's own units, such as 1000 for a cutoff of 1000 Hz, not as a 0
// to 1 position.
float plain (VeskAudioProcessor& p, const char* id)
{
    return talvane::test::getValue (p, id);
}
} // namespace patch_test

using namespace patch_test;

TEST (VeskPatch, ChildrenApplyAsTheirPartSays)
{
    VeskAudioProcessor p;
    const auto preset = presetOf (R"(<VESKPRESET presetName="  Test Pad " macroName2="Motion">
        <P id="flt1Cutoff" v="1000"/>
        <p id="env1Attack" v="0.5"/>
        <P id="flt2Cutoff"/>
        <P id="flt1Reso" v="1e999"/>
        <P id="osc1Level" v="nan"/>
        <P id="noSuchParameter" v="3"/>
        <R slot="3" src="lfo1" dst="flt1Cutoff" depth="0.5"/>
        <R slot="5" src="none" dst="flt1Cutoff" depth="0.7"/>
        <R slot="6" src="env2" dst="osc1WtPos" depth="0.25" bipolar=" yes" curve="0.4"/>
        <R slot="7" src="env2" dst="osc1WtPos" depth="0.1" bipolar="0"/>
        <T slot="2" table="Knee"/>
        <T slot="0" table="Tine"/>
        <T slot="4" table="Tine"/>
      </VESKPRESET>)");
    p.loadPatch (*preset, {});

    EXPECT_NEAR (plain (p, "flt1Cutoff"), 1000.0f, 0.5f);
    EXPECT_NEAR (plain (p, "env1Attack"), 0.5f, 1.0e-3f);  // element names in any case
    EXPECT_NEAR (plain (p, "flt2Cutoff"), 20.0f, 1.0e-3f); // no "v": 0 in its own units, clamped
    EXPECT_FLOAT_EQ (plain (p, "flt1Reso"), 0.15f);        // infinite: default kept
    EXPECT_FLOAT_EQ (plain (p, "osc1Level"), 0.75f);       // not a number: default kept

    const auto bipolarRoute = routeInSlot (p, 3);
    ASSERT_TRUE (bipolarRoute.isValid());
    EXPECT_EQ (bipolarRoute["src"].toString(), "lfo1");
    // The row for slot 3 has no bipolar attribute, and a missing one counts as bipolar.
    EXPECT_TRUE ((bool)bipolarRoute["bipolar"]);
    // Slots count from 0 but the depth parameters from 1, so slot 3 uses mod4Depth.
    EXPECT_NEAR (plain (p, "mod4Depth"), 0.5f, 1.0e-5f);
    // A source of "none" makes no route, yet the row's depth is still written to its parameter.
    EXPECT_FALSE (routeInSlot (p, 5).isValid());
    EXPECT_NEAR (plain (p, "mod6Depth"), 0.7f, 1.0e-5f);
    // The leading space in " yes" does not keep it from reading as true.
    EXPECT_TRUE ((bool)routeInSlot (p, 6)["bipolar"]);
    EXPECT_NEAR ((double)routeInSlot (p, 6)["curve"], 0.4, 1.0e-6);
    EXPECT_FALSE ((bool)routeInSlot (p, 7)["bipolar"]);
    // Slots 3, 6 and 7 reach the engine, while slot 5 has no source.
    EXPECT_EQ (p.engine.routes.acquire().count, 3);

    const auto& state = p.parameters.state;
    EXPECT_EQ (state["osc2Table"].toString(), "Knee");
    EXPECT_EQ (p.engine.oscillatorTable (2)->name, "Knee");
    // Tables go to oscillators 1 to 3, so the rows for slots 0 and 4 are ignored.
    EXPECT_FALSE (state.hasProperty ("osc1Table"));
    EXPECT_FALSE (state.hasProperty ("osc3Table"));
    // The spaces around the name in the preset are trimmed.
    EXPECT_EQ (state["patchName"].toString(), "Test Pad");
    EXPECT_EQ (state["macroName2"].toString(), "Motion");
    EXPECT_FALSE (state.hasProperty ("patchPack"));
}

TEST (VeskPatch, NamesPacksAndMacroTitles)
{
    VeskAudioProcessor p;
    auto& state = p.parameters.state;
    p.loadPatch (*presetOf (R"(<VESKPRESET presetName="One" macroName1="Tone" macroName3="Space"/>)"), {});
    p.loadPatch (*presetOf (R"(<VESKPRESET presetName="   " macroName1="Grit"/>)"), {});
    // A name of spaces alone counts as empty and becomes "Init", as does a missing name further
    // down.
    EXPECT_EQ (state["patchName"].toString(), "Init");
    EXPECT_EQ (state["macroName1"].toString(), "Grit");
    EXPECT_EQ (state["macroName3"].toString(), "Space"); // kept without a pack

    p.loadPatch (*presetOf (R"(<VESKPRESET macroName1="Body"/>)"), "my.pack");
    EXPECT_EQ (state["patchName"].toString(), "Init");
    EXPECT_EQ (state["patchPack"].toString(), "my.pack");
    EXPECT_EQ (state["macroName1"].toString(), "Body");
    EXPECT_FALSE (state.hasProperty ("macroName3")); // removed with a pack

    // Gives the reset a table to undo, on top of the pack and macro names left by the loads above.
    p.setOscillatorTable (1, "Tine");
    p.resetToInit();
    EXPECT_EQ (state["patchName"].toString(), "Init");
    EXPECT_FALSE (state.hasProperty ("patchPack"));
    for (const auto* macro : { "macroName1", "macroName2", "macroName3", "macroName4" })
        EXPECT_FALSE (state.hasProperty (macro)) << macro;
    EXPECT_FALSE (state.hasProperty ("osc1Table"));
    EXPECT_EQ (p.engine.oscillatorTable (1)->name, "Init Saw");
}

TEST (VeskPatch, TablesFollowTheState)
{
    VeskAudioProcessor p;
    // Numbers 0 and 4 lie just outside the range of 1 to 3 and must leave no property behind.
    p.setOscillatorTable (0, "Tine");
    p.setOscillatorTable (4, "Tine");
    EXPECT_FALSE (p.parameters.state.hasProperty ("osc0Table"));
    EXPECT_FALSE (p.parameters.state.hasProperty ("osc4Table"));
    p.setOscillatorTable (3, "FM Bell");
    EXPECT_EQ (p.engine.oscillatorTable (3)->name, "FM Bell");

    // The state is edited directly here, and applyOscillatorTables() then brings the engine into
    // line with it. Oscillator 1 was not given a table and 3 has lost its own, so both play "Init
    // Saw".
    p.parameters.state.removeProperty ("osc3Table", nullptr);
    p.parameters.state.setProperty ("osc2Table", "Tine", nullptr);
    p.applyOscillatorTables();
    EXPECT_EQ (p.engine.oscillatorTable (1)->name, "Init Saw");
    EXPECT_EQ (p.engine.oscillatorTable (2)->name, "Tine");
    EXPECT_EQ (p.engine.oscillatorTable (3)->name, "Init Saw");
}

TEST (VeskPatch, NewInstanceStartsWithSlowPour)
{
    std::unique_ptr<juce::AudioProcessor> created (vesk::createProcessor());
    // The cast to a reference throws if the factory returns another type, which fails the test.
    auto& p = dynamic_cast<VeskAudioProcessor&> (*created);
    EXPECT_EQ (p.parameters.state["patchName"].toString(), "Slow Pour");
    // Loading the starting patch must not leave a step that the user could undo.
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_GT (plain (p, "env1Attack"), 0.5f); // a slow pad, not the defaults
}
