#include "EditorFixture.h"

#include "products/cavorn/FactoryPresets.h"
#include "products/cavorn/ui/EditorTexts.h"

using namespace cavorn::ui;

namespace
{
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}
} // namespace

//==============================================================================
TEST_F (EditorFixture, WindowSizeLimitsAspectAndAccessibleText)
{
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 740);
    EXPECT_TRUE (editor->isResizable());

    auto* c = editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 922);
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
    EXPECT_NEAR (editor->getLayout().k, 620.0 / 740.0, 1e-12);
    EXPECT_FLOAT_EQ (knob (duckKnob).getScale(), (float)(620.0 / 740.0));

    // A host may force a size below the limits: the scale stops at 0.72,
    // knobs at 0.8 and their value entries at 0.95.
    editor->setBounds (0, 0, 600, 400);
    EXPECT_DOUBLE_EQ (editor->getLayout().k, 0.72);
    for (int i = 0; i < numEditorKnobs; ++i)
        EXPECT_FLOAT_EQ (knob (i).getScale(), 0.8f) << i;
    for (auto& k : editor->getSpaceCard()->knobs)
        EXPECT_FLOAT_EQ (k->getScale(), 0.8f);
    EXPECT_FLOAT_EQ (knob (mixKnob).getEntry()->getEditor().getFont().getHeight(), 14.0f * 0.95f);

    editor->setBounds (0, 0, 3000, 2000);
    EXPECT_DOUBLE_EQ (editor->getLayout().k, 1.35);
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
    EXPECT_DOUBLE_EQ (decay.getValueCap(), 1.2);
    EXPECT_DOUBLE_EQ (decay.getSlider().getMaximum(), 1.2);
    EXPECT_NEAR (decay.getSlider().valueToProportionOfLength (0.4), 0.5, 1e-9);
    EXPECT_EQ (decay.getSlider().getTooltip(), texts::windowTip);
    EXPECT_EQ (bloom.getEntry()->getTooltip(), texts::slopeTip);

    // The card stores the tank modulation in NONLIN.
    auto& card = *editor->getSpaceCard();
    EXPECT_TRUE (card.knobs[1]->isStored());
    EXPECT_TRUE (card.knobs[2]->isStored());
    EXPECT_EQ (card.knobs[1]->getDescription(), "NONLIN has no tank modulation. The value is retained.");
    EXPECT_FALSE (card.knobs[0]->isStored());

    set ("space", 7); // CAVORN
    frame();
    EXPECT_EQ (decay.getCaption(), "DECAY");
    EXPECT_DOUBLE_EQ (decay.getValueCap(), 0.0);
    EXPECT_DOUBLE_EQ (decay.getSlider().getMaximum(), 60.0);
    EXPECT_FALSE (card.knobs[1]->isStored());
    EXPECT_TRUE (card.isCavornPageShown());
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
    EXPECT_DOUBLE_EQ (decay.getSlider().getValue(), 1.2); // the knob's end
    EXPECT_NEAR (get ("decay"), 8.0f, 1e-4f);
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
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "375.0 ms SYNC");
    EXPECT_TRUE (predelay.isStored());
    EXPECT_EQ (predelay.getDescription(), "Host tempo sync is active. The manual predelay is retained.");

    set ("predelaySync", 8); // 1/4
    processor->lastHostBpm = 100.0;
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "500.0 ms SYNC");

    set ("predelaySync", 6); // 1/8 without a tempo
    processor->lastHostBpm = 0.0;
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "NO TEMPO / MANUAL");
    EXPECT_FALSE (predelay.isStored());

    processor->lastHostBpm = 20.0;
    frame();
    EXPECT_EQ (predelayStatusText (editor->getPredelayStatus()), "NO TEMPO / MANUAL");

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
    EXPECT_NEAR (get ("duckAttack"), 30.0f, 1e-3f);
}

//==============================================================================
TEST_F (EditorFixture, PresetBoxIdsAndBankHeadings)
{
    auto& box = editor->getPresetBox();
    EXPECT_EQ (box.getItemText (0), "Default");
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getNumItems(), 44);
    for (int row = 0; row < cavorn::numFactoryPresets; ++row)
        EXPECT_EQ (box.getItemId (row + 1), row + 2);
    EXPECT_EQ (box.getItemText (1), juce::String (juce::CharPointer_UTF8 (cavorn::kFactoryPresets[0].name)));

    juce::StringArray headings, expected;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader)
            headings.add (it.getItem().text);
    for (const auto& row : cavorn::kFactoryPresets)
        if (expected.isEmpty() || expected[expected.size() - 1] != row.category)
            expected.add (row.category);
    EXPECT_EQ (headings, expected);
    EXPECT_EQ (expected.size(), 6);
    EXPECT_EQ (box.getTooltip(), texts::presetTip);
    EXPECT_EQ (box.itemIdBase, 10000);
}

TEST_F (EditorFixture, RepickingAfterAUserPresetReappliesWithLockKeepingMix)
{
    auto& box = editor->getPresetBox();
    box.setSelectedId (6, juce::sendNotificationSync); // factory row 4
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    frame();

    // A user preset changes the sound and shows its name.
    set ("size", 180.0f);
    set ("mix", 61.0f);
    processor->mixLock = true;
    box.userMenu->onPresetLoaded ("Mine");
    box.showPresetName ("Mine", 0, false);
    ASSERT_TRUE (editor->isUserPresetShown());

    box.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_FALSE (editor->isUserPresetShown());
    EXPECT_NEAR (get ("size"), cavorn::kFactoryPresets[4][cavorn::Param::size], 1e-3f);
    EXPECT_NEAR (get ("mix"), 61.0f, 1e-3f);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
}

TEST_F (EditorFixture, HostProgramChangeShowsOnTheNextFrame)
{
    processor->setCurrentProgram (10);
    frame();
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 11);
    EXPECT_FALSE (editor->isUserPresetShown());
}

TEST_F (EditorFixture, SlotLampsAndLockFollowTheProcessor)
{
    frame();
    EXPECT_TRUE (editor->getSlotButton (0).getToggleState());
    EXPECT_FALSE (editor->getSlotButton (1).getToggleState());

    processor->selectSlot (true);
    frame();
    EXPECT_FALSE (editor->getSlotButton (0).getToggleState());
    EXPECT_TRUE (editor->getSlotButton (1).getToggleState());

    processor->mixLock = true;
    frame();
    EXPECT_TRUE (editor->getLockButton().getToggleState());

    editor->getLockButton().triggerClick();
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
    auto* sheet = editor->getShortcutSheet();
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (sheet->list.entries.size(), editor->getShortcuts().entries.size());

    // With the sheet open only Escape is handled, and it closes the sheet.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (processor->usingB.load());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());
}

TEST_F (EditorFixture, NoShortcutFiresWhileATextFieldHasFocus)
{
    auto* entry = knob (mixKnob).getEntry();
    ASSERT_NE (entry, nullptr);
    entry->beginEditing();
    ASSERT_TRUE (entry->isEditing());
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);

    for (auto key :
         { juce::KeyPress ('a'), juce::KeyPress ('f'), juce::KeyPress ('b'),
           juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?'), juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (editor->keyPressed (key));
    EXPECT_FALSE (processor->usingB.load());
    EXPECT_LT (get ("freeze"), 0.5f);
    EXPECT_LT (get ("bypass"), 0.5f);
    EXPECT_EQ (editor->getShortcutSheet(), nullptr);
}

TEST_F (EditorFixture, ShortcutRows)
{
    const auto& rows = editor->getShortcuts().entries;
    juce::StringArray cavornRows;
    int contourRows = 0;
    for (const auto& row : rows)
    {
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
    entry->getEditor().setText ("77", false);
    ASSERT_TRUE (entry->isEditing());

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
    EXPECT_FALSE (entry->isEditing());
    EXPECT_NEAR (get ("outTrim"), 0.0f, 1e-4f);
}

TEST_F (EditorFixture, SpaceColoursFadeAndMetersTakeTheCavornAccent)
{
    frame();
    EXPECT_EQ (editor->getPrimaryColour(), spacePalette (0).primary);

    set ("space", 7);
    frame();
    EXPECT_TRUE (editor->isCavornLookShown()); // at once, while the colours fade
    EXPECT_EQ (editor->getLightField()->palette.primary, editor->getPrimaryColour());
}

TEST (EditorSettings, ReducedVisualEffectsSlowTheFramesAndDimTheLight)
{
    auto settings = vantor4::ui::detail::SharedSettingsFile::instance();
    vantor4::ui::detail::SharedSettingsFile::setValue (settings, "reduceVisualEffects", true);
    {
        CavornReverbAudioProcessor processor;
        CavornReverbAudioProcessorEditor editor (processor);
        EXPECT_DOUBLE_EQ (editor.getMinimumFrameInterval(), 0.03);
        EXPECT_TRUE (editor.getLightField()->reducedEffects);
    }
    vantor4::ui::detail::SharedSettingsFile::setValue (settings, "reduceVisualEffects", false);
    {
        CavornReverbAudioProcessor processor;
        CavornReverbAudioProcessorEditor editor (processor);
        EXPECT_DOUBLE_EQ (editor.getMinimumFrameInterval(), 0.0125);
        EXPECT_FALSE (editor.getLightField()->reducedEffects);
    }
}
