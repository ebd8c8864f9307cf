#include "tests/products/daskel/ui/DaskelEditorFixture.h"

using namespace daskel::test;

namespace
{
// Both sentences start with a space because they are appended directly to a tooltip; the well's
// tip is the knob's tip plus this hint.
const char* const deckWellHint = " Click the value or press Enter to type; Escape cancels.";
const char* const manualSentence = " Dormant while MANUAL is engaged; the stored setting is retained.";
} // namespace

TEST_F (DaskelEditorFixture, PlayBindsTheMacrosWithTheirTooltipsAndWells)
{
    const char* ids[] = { "macroTune", "macroClean", "macroTone", "macroBody", "macroSpace", "macroLevel" };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (editor->deckIds[(size_t)i], ids[i]);
        EXPECT_EQ (knob (i).getComponentID(), ids[i]);
        EXPECT_FALSE (knob (i).isLocked());
        // An unbound slot has no well, so the pointer is checked with ASSERT before the lines
        // below use it.
        ASSERT_NE (well (i), nullptr);
        EXPECT_EQ (well (i)->getComponentID(), ids[i]);
        EXPECT_EQ (well (i)->getTooltip(), knobTip (i) + deckWellHint);
        EXPECT_EQ (well (i)->getAccent().getARGB(), 0xffd97e45u);
        EXPECT_FALSE (well (i)->showCaption);
    }
    EXPECT_EQ (knobTip (2), utf8 ("TONE — scales the EQ moves and air together; 50 % is neutral"));
    EXPECT_EQ (well (0)->getName(), "Tune");
    EXPECT_EQ (well (0)->shownText(), "50 %");
    // The knob works in 0 to 1 and shows percent, so 0.25 reads as 25 %.
    EXPECT_EQ (knob (4).getTextFromValue (0.25), "25 %");

    // The macro's value follows the knob.
    set ("macroSpace", 0.8f);
    // No refresh comes before this check: the knob has to take the new value through its binding
    // alone.
    EXPECT_NEAR (knob (4).getValue(), 0.8, 1.0e-6);
}

TEST_F (DaskelEditorFixture, DesignBindsTheShownStagesKnobs)
{
    design (3);
    const char* ids[] = { "c1Amount", "c1Speed", "c1Blend", "c2Amount", "c2Blend", "" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (editor->deckIds[(size_t)i], ids[i]) << i;
    // Stage 3 has five controls. The sixth knob stays in place but is locked, with no well and no
    // tooltip.
    EXPECT_TRUE (knob (5).isLocked());
    EXPECT_EQ (well (5), nullptr);
    EXPECT_EQ (knobTip (5), "");
    EXPECT_EQ (knobTip (0), utf8 ("AMOUNT — drive into the FET; more is more grab"));
    EXPECT_EQ (well (0)->getAccent().getARGB(), 0xffffc848u); // COMP's accent

    // Stage 6 fills the sixth slot again, so the lock left by the empty slot must be lifted and a
    // well created.
    design (6);
    EXPECT_EQ (editor->deckIds[5], "revDuck");
    EXPECT_FALSE (knob (5).isLocked());
    ASSERT_NE (well (5), nullptr);
    EXPECT_EQ (well (4)->shownText(), "1.6 S");

    editor->setDesignView (false);
    EXPECT_EQ (editor->deckIds[0], "macroTune");
}

// An open entry never survives a rebinding of the deck.
TEST_F (DaskelEditorFixture, RebindingClosesOpenEntries)
{
    well (1)->beginEditing();
    ASSERT_TRUE (well (1)->isEditing());
    // A SafePointer turns null when its component is deleted, which shows that rebinding destroys
    // the old well. A plain pointer would dangle here, and well (1) afterwards returns the new
    // one.
    juce::Component::SafePointer<daskel::hw::ValueWell> old (well (1));
    design (0);
    EXPECT_EQ (old.getComponent(), nullptr);
    EXPECT_FALSE (well (1)->isEditing());

    well (2)->beginEditing();
    // Entries can also be cancelled by parameter ID: on stage 0, slot 2 is bound to gateThresh.
    editor->cancelValueEditing ("gateThresh");
    EXPECT_FALSE (well (2)->isEditing());
}

TEST_F (DaskelEditorFixture, ManualLocksFetAmountAndSpeedOnly)
{
    design (3);
    set ("c1Manual", 1.0f);
    refresh();
    // The slots of stage 3 are c1Amount, c1Speed, c1Blend, c2Amount and c2Blend, so the lock
    // covers 0 and 1 here, and 3 once c2Manual is set.
    EXPECT_TRUE (knob (0).isLocked());
    EXPECT_TRUE (knob (1).isLocked());
    EXPECT_FALSE (knob (2).isLocked());
    EXPECT_FALSE (knob (3).isLocked());
    // A locked knob also disables its well, so a value cannot be typed around the lock, while the
    // well's tooltip still follows the knob's.
    EXPECT_FALSE (well (0)->isEnabled());
    EXPECT_TRUE (well (2)->isEnabled());
    EXPECT_TRUE (knobTip (0).endsWith (manualSentence));
    EXPECT_EQ (well (0)->getTooltip(), knobTip (0) + deckWellHint);
    EXPECT_FALSE (knobTip (2).contains ("MANUAL is engaged"));

    set ("c2Manual", 1.0f);
    refresh();
    EXPECT_TRUE (knob (3).isLocked());
    EXPECT_FALSE (knob (4).isLocked());

    set ("c1Manual", 0.0f);
    refresh();
    EXPECT_FALSE (knob (0).isLocked());
    EXPECT_TRUE (well (0)->isEnabled());
    // The lock sentence must go again with the lock, leaving exactly the plain tooltip.
    EXPECT_EQ (knobTip (0), utf8 ("AMOUNT — drive into the FET; more is more grab"));
}

TEST_F (DaskelEditorFixture, BadgesAndTheirTooltips)
{
    // PLAY: every EQ band and AIR off; band 1 on but of type Cut counts as off.
    for (const char* id : { "eq2On", "eq3On", "eq4On", "eq5On", "airOn" })
        set (id, 0.0f);
    set ("eq1On", 1.0f);
    set ("eq1Type", 2.0f);
    refresh();
    EXPECT_EQ (knob (2).getBadge(), "OFF");
    EXPECT_EQ (knobTip (2), utf8 ("TONE — scales the EQ moves and air together; 50 % is neutral") +
                                " Dormant: every EQ band and AIR are off.");
    EXPECT_EQ (well (2)->getTooltip(), knobTip (2) + deckWellHint);

    // BODY with both compressors in MANUAL and SAT off.
    set ("c1Manual", 1.0f);
    set ("c2Manual", 1.0f);
    set ("satOn", 0.0f);
    refresh();
    EXPECT_EQ (knob (3).getBadge(), "MANUAL");
    EXPECT_TRUE (knobTip (3).endsWith ("which this macro does not drive, and SAT is off."));

    // SHAPE: LOW is Cut, BODY's band is off.
    design (2);
    // The EQ values set for the PLAY check still hold. No refresh follows the stage change, so
    // binding the deck has to bring the badges itself.
    EXPECT_EQ (knob (2).getBadge(), "CUT");
    EXPECT_TRUE (knobTip (2).endsWith (" Inactive while this band's TYPE is Cut, which has no gain; the setting is "
                                       "stored."));
    EXPECT_EQ (knob (3).getBadge(), "OFF");
    EXPECT_TRUE (knobTip (3).endsWith (" Band off: touching this control engages the band."));
    // Dormant is a look, not a lock: the knob must stay enabled because touching it is what turns
    // the band on.
    EXPECT_TRUE (knob (3).isDormant());
    EXPECT_TRUE (knob (3).isEnabled());

    // TUNE: THROAT in TRACK is Classic whatever the path.
    design (1);
    set ("mode", 0.0f);
    set ("tunePath", 1.0f);
    refresh();
    EXPECT_EQ (knob (3).getBadge(), "CLASSIC");
    EXPECT_TRUE (knobTip (3).endsWith (
        "Natural path only; stored while the path in use is Classic (TRACK always runs Classic)."));
    set ("mode", 1.0f);
    refresh();
    EXPECT_EQ (knob (3).getBadge(), "");
    EXPECT_EQ (knobTip (3), utf8 ("THROAT — formant shift, Natural path only; +/-100 % is +/-6 st"));
}

// CLEAN has two dormant reasons under one badge; a change between them
// shows in the tooltip at once.
TEST_F (DaskelEditorFixture, ANewReasonUnderTheSameBadgeUpdatesTheTooltip)
{
    for (const char* id : { "dhOn", "deOn", "breathOn", "cleanOn" })
        set (id, 0.0f);
    refresh();
    EXPECT_EQ (knob (1).getBadge(), "OFF");
    EXPECT_TRUE (knobTip (1).endsWith ("Dormant: DE-HARSH, DE-ESS, BREATH and CLEAN are off."));

    // The badge stays OFF while its reason changes. An update that compared badges alone would
    // keep the old tooltip.
    processor->dspRevision.store (1);
    refresh();
    EXPECT_EQ (knob (1).getBadge(), "OFF");
    EXPECT_TRUE (knobTip (1).endsWith ("Dormant: DE-HARSH and DE-ESS are off.")) << knobTip (1);
    EXPECT_EQ (well (1)->getTooltip(), knobTip (1) + deckWellHint);
}

TEST_F (DaskelEditorFixture, TouchingAnOffEqGainEngagesItsBandExceptCutBands)
{
    design (2);
    set ("eq2On", 0.0f);
    set ("eq1On", 0.0f);
    set ("eq1Type", 2.0f);
    refresh();

    // The log watches the band's switch, not the gain under the mouse. It is created after the
    // set-up, so the changes above are not in it.
    daskel::test::GestureLog log (*processor->parameters.getParameter ("eq2On"));
    // Press and release at the same point, with no drag: the touch alone has to engage the band.
    knob (3).mouseDown (press (knob (3), { 60.0f, 60.0f }, left));
    knob (3).mouseUp (press (knob (3), { 60.0f, 60.0f }, left));
    EXPECT_EQ (get ("eq2On"), 1.0f);
    EXPECT_EQ (log.events, "bve");
    EXPECT_EQ (knob (3).getBadge(), "");

    // Band 1 is off and of type Cut. With no gain to adjust, touching its knob must leave the
    // switch at 0.
    editor->controlTouched ("eq1Gain", &knob (2));
    EXPECT_EQ (get ("eq1On"), 0.0f);

    // Band 5 as a bell: typing into its well engages it.
    set ("eq5On", 0.0f);
    set ("eq5Type", 1.0f);
    refresh();
    well (5)->beginEditing();
    // Opening the entry is enough; the band is on before a character has been typed.
    EXPECT_EQ (get ("eq5On"), 1.0f);
}

TEST_F (DaskelEditorFixture, ThePresetPlateShowsTheNameOrPresets)
{
    EXPECT_EQ (editor->presetsButton.getButtonText(), "PRESETS");
    // The name stays "Default" throughout. Having presetSource set is what makes the plate show it
    // instead of PRESETS.
    processor->parameters.state.setProperty ("presetSource", "user", nullptr);
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetsButton.getButtonText(), "Default");

    processor->parameters.state.removeProperty ("presetSource", nullptr);
    processor->parameters.state.setProperty ("presetName", "Glass Lead", nullptr);
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetsButton.getButtonText(), "Glass Lead");
    const auto tip = utf8 ("PRESETS — factory chains by style, each with a measured target that MATCH fits toward. "
                           "Save, rename and delete your own from this menu");
    EXPECT_EQ (editor->presetsButton.getTooltip(), tip);

    // The plate keeps the whole text of a long name, and the tooltip puts that name in front of
    // the usual tip; a short name such as "Glass Lead" is not repeated there.
    const juce::String longName ("Learn 12 The Rider Who Sings Above The Band All Night");
    processor->parameters.state.setProperty ("presetName", longName, nullptr);
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetsButton.getButtonText(), longName);
    EXPECT_EQ (editor->presetsButton.getTooltip(), longName + ". " + tip);
}

TEST_F (DaskelEditorFixture, SteppingThroughTheChainsWraps)
{
    std::vector<int> loaded;
    editor->chains.names = [] { return std::vector<juce::String>{ "Glass Lead", "Velvet", "Open Sky" }; };
    editor->chains.load = [this, &loaded] (int index)
    {
        loaded.push_back (index);
        const char* names[] = { "Glass Lead", "Velvet", "Open Sky" };
        processor->parameters.state.setProperty ("presetName", names[index], nullptr);
    };

    editor->stepPreset (-1); // "Default" is no chain: back goes to the last
    editor->stepPreset (1);  // from the last, on to the first
    editor->stepPreset (-1); // from the first, back to the last
    editor->stepPreset (-1);
    // The last step does not wrap: from index 2 it goes back to 1.
    EXPECT_EQ (loaded, (std::vector<int>{ 2, 0, 2, 1 }));

    // A user preset named like a chain still steps to the ends.
    editor->presetMenu.currentName = "Velvet";
    editor->stepPreset (1);
    EXPECT_EQ (loaded.back(), 0);
    // Stepping to a chain must also clear the user preset's name, or the following step would
    // again start from an end.
    EXPECT_EQ (editor->presetMenu.currentName, "");

    editor->chains.names = [] { return std::vector<juce::String>(); };
    editor->stepPreset (1);
    // With no chains a step loads nothing, so the count stays at the five loads made above.
    EXPECT_EQ (loaded.size(), 5u);
}
