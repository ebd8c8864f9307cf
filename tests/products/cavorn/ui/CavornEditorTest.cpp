/*
 * Drives the editor through its fixture: a test changes parameters or the processor, runs a frame,
 * then reads the controls, because the editor picks such changes up on a frame and not at once.
 * The tests cover size and scale, what each space does to the knobs, the preset box, keys, open
 * value entries, colours and the frame clock. Stored is the recurring state: a control is switched
 * off but its value is kept. The test of the visual effects setting builds its own processors and
 * editors, since the setting is written before they exist.
 */
#include "EditorFixture.h"

#include "products/cavorn/FactoryPresets.h"
#include "products/cavorn/ui/EditorTexts.h"
#include "tests/support/ShowingProbe.h"

using namespace cavorn::ui;

//==============================================================================
TEST_F (EditorFixture, WindowSizeLimitsAspectAndAccessibleText)
{
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 740);
    EXPECT_TRUE (editor->isResizable());

    auto* c = editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 922);
    // 922 / 620 is 1.4871 and the fixed aspect 1.4865, so the two minima do not quite meet at one
    // size. The maximum is exactly 1.5 times the default in both directions.
    EXPECT_EQ (c->getMinimumHeight(), 620);
    EXPECT_EQ (c->getMaximumWidth(), 1650);
    EXPECT_EQ (c->getMaximumHeight(), 1110);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1100.0 / 740.0);

    EXPECT_EQ (editor->getTitle(), "Talvane Cavorn Reverb");
    EXPECT_EQ (editor->getDescription(), "Algorithmic reverb: eight spaces and the CAVORN regeneration engine");
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
}

TEST_F (EditorFixture, ScaleFloorsOfKnobsAndEntries)
{
    editor->setSize (922, 620);
    // The scale equals the height ratio, 620 / 740 = 0.8378, which is slightly below the width
    // ratio, 922 / 1100 = 0.8382. It is still above the knobs' floor of 0.8, so the knob takes it
    // unchanged.
    EXPECT_NEAR (appliedLayout().k, 620.0 / 740.0, 1e-12);
    EXPECT_FLOAT_EQ (knob (duckKnob).getScale(), (float)(620.0 / 740.0));

    // A host may force a size below the limits: the scale stops at 0.72,
    // knobs at 0.8 and their value entries at 0.95.
    editor->setBounds (0, 0, 600, 400);
    // 400 / 740 would be 0.54, so each floor applies: layout first, then knobs, then the entry's
    // font at 14 * 0.95 = 13.3.
    EXPECT_DOUBLE_EQ (appliedLayout().k, 0.72);
    for (int i = 0; i < numEditorKnobs; ++i)
        EXPECT_FLOAT_EQ (knob (i).getScale(), 0.8f) << i;
    for (auto& k : spaceCard().knobs)
        EXPECT_FLOAT_EQ (k->getScale(), 0.8f);
    EXPECT_FLOAT_EQ (knob (mixKnob).getEntry()->getEditor().getFont().getHeight(), 14.0f * 0.95f);

    editor->setBounds (0, 0, 3000, 2000);
    // The window is about 2.7 times its default size here, but the scale stops at 1.35.
    EXPECT_DOUBLE_EQ (appliedLayout().k, 1.35);
}

//==============================================================================
TEST_F (EditorFixture, CaptionsStoredStatesAndCapFollowTheSpace)
{
    auto& size = knob (sizeKnob);
    auto& decay = knob (decayKnob);
    auto& bloom = knob (bloomKnob);

    set ("space", 2); // PLATE
    frame();
    EXPECT_EQ (size.getCaption(), "ER SIZE");
    EXPECT_EQ (decay.getCaption(), "DECAY");
    // Being stored shows in three places at once: the reason in the description, the same text as
    // the entry's tooltip, and a disabled slider.
    EXPECT_TRUE (bloom.isStored());
    EXPECT_EQ (bloom.getDescription(), "PLATE does not use the BLOOM control. The value is retained.");
    EXPECT_EQ (bloom.getEntry()->getTooltip(), "PLATE does not use the BLOOM control. The value is retained.");
    EXPECT_FALSE (bloom.getSlider().isEnabled());

    set ("space", 6); // NONLIN
    frame();
    EXPECT_EQ (size.getCaption(), "SIZE");
    EXPECT_EQ (decay.getCaption(), "WINDOW");
    EXPECT_EQ (bloom.getCaption(), "SLOPE");
    EXPECT_FALSE (bloom.isStored());
    EXPECT_TRUE (bloom.getSlider().isEnabled());
    // In NONLIN the decay knob becomes a window length with a lower end stop, so its range, its
    // curve and its tooltip all change with the caption.
    EXPECT_DOUBLE_EQ (decay.getValueCap(), 1.2);
    EXPECT_DOUBLE_EQ (decay.getSlider().getMaximum(), 1.2);
    // The travel is not linear: 0.4 s, a third of the cap, sits at the middle of the knob.
    EXPECT_NEAR (decay.getSlider().valueToProportionOfLength (0.4), 0.5, 1e-9);
    EXPECT_EQ (decay.getSlider().getTooltip(), texts::windowTip);
    EXPECT_EQ (bloom.getEntry()->getTooltip(), texts::slopeTip);

    // The card stores the tank modulation in NONLIN.
    auto& card = spaceCard();
    EXPECT_TRUE (card.knobs[1]->isStored());
    EXPECT_TRUE (card.knobs[2]->isStored());
    EXPECT_EQ (card.knobs[1]->getDescription(), "NONLIN has no tank modulation. The value is retained.");
    EXPECT_FALSE (card.knobs[0]->isStored());

    set ("space", 7); // CAVORN
    frame();
    EXPECT_EQ (decay.getCaption(), "DECAY");
    // A cap of zero means no cap, so the slider is back to its full 60 s.
    EXPECT_DOUBLE_EQ (decay.getValueCap(), 0.0);
    EXPECT_DOUBLE_EQ (decay.getSlider().getMaximum(), 60.0);
    EXPECT_FALSE (card.knobs[1]->isStored());
    // The card swaps pages by visibility: its knobs all stay in one array, and the index decides
    // which page shows them.
    EXPECT_TRUE (card.knobs[4]->isVisible()); // the CAVORN page: REGEN SEND shown
    EXPECT_FALSE (card.knobs[0]->isVisible());
    EXPECT_EQ (decay.getSlider().getTooltip(), texts::decayTip);
}

TEST_F (EditorFixture, LongDecaySurvivesARoundTripThroughNonlin)
{
    auto& decay = knob (decayKnob);
    set ("space", 0);
    set ("decay", 8.0f);
    frame();

    set ("space", 6);
    frame();
    // The slider can show no more than its cap, but moving it there must not write 1.2 back to the
    // parameter, or the 8 s would be lost on leaving NONLIN.
    EXPECT_DOUBLE_EQ (decay.getSlider().getValue(), 1.2); // the knob's end
    EXPECT_NEAR (get ("decay"), 8.0f, 1e-4f);
    // The text is limited by the same cap, so the knob reads 1.2 s while the parameter holds 8.
    EXPECT_EQ (ExactKnob::valueToText (get ("decay"), decay.getUnit(), 0.0, decay.getValueCap()), "1.2 s");

    set ("space", 0);
    frame();
    EXPECT_NEAR (get ("decay"), 8.0f, 1e-4f);
    EXPECT_NEAR (decay.getSlider().getValue(), 8.0, 1e-4);
}

TEST_F (EditorFixture, PredelaySyncStatusAndStoredState)
{
    auto& predelay = knob (predelayKnob);
    set ("predelaySync", 7); // 1/8D
    processor->lastHostBpm = 120.0;
    frame();
    // At 120 bpm a quarter lasts 500 ms and an eighth 250 ms; the dot adds half again, giving 375
    // ms.
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "375.0 ms SYNC");
    EXPECT_TRUE (predelay.isStored());
    EXPECT_EQ (predelay.getDescription(), "Host tempo sync is active. The manual predelay is retained.");

    set ("predelaySync", 8); // 1/4
    processor->lastHostBpm = 100.0;
    frame();
    // A quarter at 100 bpm lasts 600 ms, so this shows the synced time being held at 500 ms.
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "500.0 ms SYNC");

    set ("predelaySync", 6); // 1/8 without a tempo
    processor->lastHostBpm = 0.0;
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "NO TEMPO / MANUAL");
    EXPECT_FALSE (predelay.isStored());

    // A tempo this low counts as none. An eighth would last 1500 ms, yet the status falls back to
    // manual and does not show the 500 ms limit.
    processor->lastHostBpm = 20.0;
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "NO TEMPO / MANUAL");

    // With sync off the status reads free whatever the tempo, so a missing tempo is reported only
    // while sync is chosen.
    set ("predelaySync", 0);
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "PREDELAY FREE");
}

TEST_F (EditorFixture, ZeroDuckStoresAttackAndRelease)
{
    set ("duckAttack", 30.0f);
    set ("duckAmount", 0.0f);
    frame();
    EXPECT_TRUE (knob (attackKnob).isStored());
    EXPECT_TRUE (knob (releaseKnob).isStored());
    EXPECT_EQ (knob (attackKnob).getDescription(), "Duck is zero. Attack is retained for the next active setting.");
    EXPECT_EQ (knob (releaseKnob).getDescription(), "Duck is zero. Release is retained for the next active setting.");

    set ("duckAmount", 40.0f);
    frame();
    EXPECT_FALSE (knob (attackKnob).isStored());
    EXPECT_FALSE (knob (releaseKnob).isStored());
    // Storing the knob left its parameter alone: the 30 ms set before duck went to zero is still
    // there.
    EXPECT_NEAR (get ("duckAttack"), 30.0f, 1e-3f);
}

//==============================================================================
TEST_F (EditorFixture, PresetBoxIdsAndBankHeadings)
{
    auto& box = presetBox();
    EXPECT_EQ (box.getItemText (0), "Default");
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getNumItems(), 44);
    // Item ids are the program number plus one, because a JUCE combo box keeps id 0 for no
    // selection. Factory row 4 is therefore program 5 with id 6.
    for (int row = 0; row < cavorn::numFactoryPresets; ++row)
        EXPECT_EQ (box.getItemId (row + 1), row + 2);
    EXPECT_EQ (box.getItemText (1), juce::String (juce::CharPointer_UTF8 (cavorn::kFactoryPresets[0].name)));

    juce::StringArray headings, expected;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader)
            headings.add (it.getItem().text);
    // A heading starts wherever the category differs from the last one added, so rows A, A, B
    // expect A, B. Rows of one bank must stay together in the table, or their heading would appear
    // twice.
    for (const auto& row : cavorn::kFactoryPresets)
        if (expected.isEmpty() || expected[expected.size() - 1] != row.category)
            expected.add (row.category);
    EXPECT_EQ (headings, expected);
    EXPECT_EQ (expected.size(), 6);
    EXPECT_EQ (box.getTooltip(), texts::presetTip);
    // The base lies far above ids 1 to 44, which the programs use.
    EXPECT_EQ (box.itemIdBase, 10000);
}

TEST_F (EditorFixture, RepickingAfterAUserPresetReappliesWithLockKeepingMix)
{
    auto& box = presetBox();
    box.setSelectedId (6, juce::sendNotificationSync); // factory row 4
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    frame();

    // A user preset changes the sound and shows its name.
    set ("size", 180.0f);
    set ("mix", 61.0f);
    processor->mixLock = true;
    // Stands in for loading a preset file by making the menu's callback and the box's name change
    // directly. The processor's program stays at 5 throughout.
    box.userMenu->onPresetLoaded ("Mine");
    box.showPresetName ("Mine", 0, false);

    // This is the program the processor already has, yet it must be applied again because a user
    // preset was shown in between. Size returns to the factory value, while the lock keeps mix at
    // 61.
    box.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_NEAR (get ("size"), cavorn::kFactoryPresets[4][cavorn::Param::size], 1e-3f);
    EXPECT_NEAR (get ("mix"), 61.0f, 1e-3f);
    EXPECT_EQ (processor->getCurrentProgram(), 5);

    // The user preset is no longer shown: the current program chosen again applies nothing.
    set ("size", 180.0f);
    // Called directly because selecting the id already shown would send no notification.
    box.onChange();
    EXPECT_NEAR (get ("size"), 180.0f, 1e-3f);
}

TEST_F (EditorFixture, HostProgramChangeShowsOnTheNextFrame)
{
    auto& box = presetBox();
    box.userMenu->onPresetLoaded ("Mine");
    box.showPresetName ("Mine", 0, false);

    processor->setCurrentProgram (10);
    frame();
    // Program 10 has id 11. The frame also has to forget the user preset's name, which the check
    // below depends on.
    EXPECT_EQ (box.getSelectedId(), 11);

    // The user preset is no longer shown: the current program chosen again applies nothing.
    set ("size", 180.0f);
    box.onChange();
    EXPECT_NEAR (get ("size"), 180.0f, 1e-3f);
}

TEST_F (EditorFixture, SlotLampsAndLockFollowTheProcessor)
{
    frame();
    EXPECT_TRUE (button ("A").getToggleState());
    EXPECT_FALSE (button ("B").getToggleState());

    processor->selectSlot (true);
    frame();
    EXPECT_FALSE (button ("A").getToggleState());
    EXPECT_TRUE (button ("B").getToggleState());

    processor->mixLock = true;
    frame();
    EXPECT_TRUE (button ("LOCK").getToggleState());

    button ("LOCK").triggerClick();
    // triggerClick only posts a message, so the message loop has to run before the click takes
    // effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (processor->mixLock.load());
}

//==============================================================================
TEST_F (EditorFixture, KeysToggleSlotFreezeBypassAndTheGuide)
{
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (processor->usingB.load());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (processor->usingB.load());

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('f')));
    EXPECT_GT (get ("freeze"), 0.5f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('b')));
    EXPECT_GT (get ("bypass"), 0.5f);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    auto* shown = sheet();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isVisible());
    EXPECT_EQ (shown->getBounds(), editor->getLocalBounds());
    vantor4::ui::ShortcutList standard;
    standard.addStandardControls();
    // The 8 are the decay contour's rows and the 5 the window's own, added to the standard
    // controls. The next test counts both groups by section.
    EXPECT_EQ (shown->list.entries.size(), standard.entries.size() + 8 + 5); // every row of the window's list

    // With the sheet open only Escape is handled, and it closes the sheet.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (processor->usingB.load());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (shown->isVisible());
}

TEST_F (EditorFixture, ShortcutRows)
{
    ASSERT_TRUE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    ASSERT_NE (sheet(), nullptr);
    const auto& rows = sheet()->list.entries;
    juce::StringArray cavornRows;
    int contourRows = 0;
    for (const auto& row : rows)
    {
        // Keys, description and the presence of an action are joined into one string, so a single
        // comparison covers all three as well as the order. The two rows about the sheet itself
        // carry no action.
        if (row.section == "CAVORN REVERB")
            cavornRows.add (row.keysText + "|" + row.description + (row.action ? "|action" : ""));
        if (row.section == "DECAY CONTOUR")
            ++contourRows;
    }
    EXPECT_EQ (contourRows, 8);
    EXPECT_EQ (cavornRows,
               juce::StringArray ({ "A|Toggle A/B compare|action", "F|Toggle FREEZE|action", "B|Toggle bypass|action",
                                    "?|Open this shortcut sheet", "ESC|Close the sheet" }));
}

//==============================================================================
TEST_F (EditorFixture, SettlingClosesOtherEntriesUnapplied)
{
    auto* entry = knob (mixKnob).getEntry();
    entry->beginEditing();
    // The text is replaced without a change message and never committed, so 77 exists only in the
    // open entry.
    entry->getEditor().setText ("77", false);
    ASSERT_TRUE (entry->isEditing());

    // The size knob is the one being turned to, so the mix knob's entry counts as another and
    // closes. Mix keeps its 25 and does not take the 77.
    EXPECT_TRUE (editor->settleControls (&knob (sizeKnob), false, false));
    EXPECT_FALSE (entry->isEditing());
    EXPECT_NEAR (get ("mix"), 25.0f, 1e-3f);
}

TEST_F (EditorFixture, HidingTheWindowClosesAnEntryUnapplied)
{
    auto* entry = knob (outputKnob).getEntry();
    entry->beginEditing();
    entry->getEditor().setText ("6", false);
    editor->setVisible (false);
    // A hidden window must not leave an entry open, and closing it this way discards the typed 6:
    // output stays at 0.
    EXPECT_FALSE (entry->isEditing());
    EXPECT_NEAR (get ("outTrim"), 0.0f, 1e-4f);
}

TEST_F (EditorFixture, SpaceColoursFadeAndMetersTakeTheCavornAccent)
{
    // The window's accent is its look-and-feel's.
    const auto accent = [this]
    { return dynamic_cast<vantor4::glass::GlassLookAndFeel&> (editor->getLookAndFeel()).accent; };
    auto& view = lightField();

    frame();
    EXPECT_EQ (accent(), spacePalette (cavorn::Space::hall).primary);
    EXPECT_FALSE (view.cavornLook);

    set ("space", 7);
    frame();
    EXPECT_TRUE (view.cavornLook); // at once, while the colours fade
    // Compared with the accent in use and not with a fixed colour, because during the fade it need
    // not match either space's palette. The view and the window must fade in step.
    EXPECT_EQ (view.palette.primary, accent());

    // A reference meter is given the accent the normal way, so the test does not need to know how
    // a meter derives its colour from it.
    vantor4::glass::FlatMeter cavornAccented ("IN");
    cavornAccented.setAccent (juce::Colour (0xff86d4f2));
    for (const juce::String label : { "IN", "OUT" })
    {
        auto* meter = talvane::test::findComponent<vantor4::glass::FlatMeter> (
            *editor, [&label] (const vantor4::glass::FlatMeter& m) { return m.label == label; });
        ASSERT_NE (meter, nullptr) << label;
        EXPECT_EQ (meter->meterColour, cavornAccented.meterColour) << label;
    }
}

TEST (EditorSettings, ReducedVisualEffectsSlowTheFramesAndDimTheLight)
{
    const auto reducedLight = [] (CavornReverbAudioProcessorEditor& editor)
    { return talvane::test::findComponent<cavorn::ui::LightField> (editor)->reducedEffects; };

    auto settings = vantor4::ui::detail::SharedSettingsFile::instance();
    vantor4::ui::detail::SharedSettingsFile::setValue (settings, "reduceVisualEffects", true);
    {
        CavornReverbAudioProcessor processor;
        CavornReverbAudioProcessorEditor editor (processor);
        // The intervals are in seconds: 0.03 allows about 33 frames a second and 0.0125 allows 80.
        EXPECT_DOUBLE_EQ (editor.getMinimumFrameInterval(), 0.03);
        EXPECT_TRUE (reducedLight (editor));
    }
    // Besides testing the full setting, this leaves the shared value off for the tests that run
    // afterwards.
    vantor4::ui::detail::SharedSettingsFile::setValue (settings, "reduceVisualEffects", false);
    {
        CavornReverbAudioProcessor processor;
        CavornReverbAudioProcessorEditor editor (processor);
        EXPECT_DOUBLE_EQ (editor.getMinimumFrameInterval(), 0.0125);
        EXPECT_FALSE (reducedLight (editor));
    }
}

TEST_F (EditorFixture, FrameClockRestsWhileNothingMovesAndTheViewStopsRepainting)
{
    double now = 100.0;
    // Editor time now comes from this variable, so each step is exactly 20 ms and 120 frames pass
    // 2.4 s without waiting.
    editor->frameClock = [&now] { return now; };
    const auto step = [&] (int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            now += 0.02;
            editor->onFrame();
        }
    };
    auto& view = lightField();

    // The reveal runs, the view settles, then 30 frames that move nothing.
    step (1);
    EXPECT_FALSE (editor->isFrameClockResting());
    // Has to outlast the reveal, the settling and the 30 still frames, which alone take 0.6 s.
    step (120);
    EXPECT_TRUE (editor->isFrameClockResting());

    // At rest the view asks for nothing but its slow safety repaint.
    const int before = view.repaintsRequested;
    step (240);
    // 240 frames are 4.8 s, in which two safety repaints at most are allowed.
    EXPECT_LE (view.repaintsRequested - before, 2);
    EXPECT_TRUE (editor->isFrameClockResting());

    // A space change fades the colours: full rate until they arrive.
    set ("space", 7);
    step (1);
    // One frame must be enough to leave the resting state, or the fade would start at the slow
    // rate.
    EXPECT_FALSE (editor->isFrameClockResting());
    step (120);
    EXPECT_TRUE (editor->isFrameClockResting());
}

// Whether the window is minimised is a round trip to the display server:
// frames ask it four times a second, and a hidden editor has no frames at once.
TEST_F (EditorFixture, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    // Calls onFrame exactly once and hides the fixture's helper of the same name, so the probe can
    // tie its count of asks to single frames.
    const auto frame = [this] { editor->onFrame(); };
    probe.expectFourAsksASecond (frame);
    probe.expectHiddenFramesAskNothing (*editor, frame);
}
