/*
 * Creates the header's controls and carries out their actions. Preset and slot actions settle the
 * open gestures, stop if that destroyed the editor, and only then change the processor. The
 * display is set without notification, so showing a program does not load it again. The preset box
 * numbers its items by program: the id is program + 1, with Default as program 0. Undo and redo
 * leave their buttons' enabled state to the poll in followHost.
 */
#include "products/tarrow/FactoryPresets.h"
#include "products/tarrow/ui/ParameterGesture.h"
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"
#include "shared/ui/ButtonAttachment.h"

// The header: routing, the preset box by section with < and >, A, B and
// COPY, UNDO, REDO, BYPASS and the options menu. Every action that changes
// the program, the slot or the undo history ends the open gestures first.
void SkerrowDelayAudioProcessorEditor::setUpHeader()
{
    auto& tree = processor.parameters;
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);

    // Without this parameter routing stays null, which resized() and the frame code test for.
    if (auto* param = tree.getParameter ("routing"))
    {
        routing = std::make_unique<vantor4::glass::SegmentSelector> (
            *param, juce::StringArray{ "DUAL", "PING-PONG", "SERIAL", "MID/SIDE" }, false, juce::String());
        routing->setTooltip ("ROUTING — how the engines connect: DUAL parallel, PING-PONG alternating, SERIAL A into "
                             "B, MID/SIDE center and sides");
        routing->setWantsKeyboardFocus (true);
        addAndMakeVisible (*routing);
    }

    // Gives the preset bar the same way to settle; false means the editor is gone or could not
    // finish, and the action must stop.
    presets.settle = [safe] { return safe != nullptr && safe->finishPendingGestures(); };
    auto& box = presets.presetBox;
    box.setTextWhenNothingSelected ("Default");
    box.addItem ("Default", 1);
    juce::String section;
    const auto& bank = skerrow::factoryPresets();
    for (size_t i = 0; i < bank.size(); ++i)
    {
        const juce::String sectionName (bank[i].section);
        // A heading is added where the section differs from the entry before, so a section's
        // presets must stand together in the bank: A, A, B, A would give three headings.
        if (i == 0 || sectionName != section)
        {
            box.addSectionHeading (sectionName);
            section = sectionName;
        }
        // bank[0] gets id 2 because id 1 is Default and ComboBox keeps 0 for no selection. A
        // nameless entry adds no item but still uses up its number, so later ids still equal
        // program + 1.
        if (juce::String (bank[i].name).isNotEmpty())
            box.addItem (bank[i].name, (int)i + 2);
    }
    box.setSelectedId (1, juce::dontSendNotification);
    box.setTooltip ("PRESETS — 44 factory presets in six sections; < and > walk the bank. MIX holds if LOCK is on. "
                    "Save, recall, rename and delete your own presets from this menu");
    addAndMakeVisible (box);
    syncPresetBox();

    previousButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->stepPreset (-1);
    };
    nextButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->stepPreset (1);
    };
    previousButton.setTooltip ("PREVIOUS — step back through the preset bank; wraps at the ends");
    nextButton.setTooltip ("NEXT — step forward through the preset bank; wraps at the ends");
    previousButton.setTitle ("Previous preset");
    previousButton.setDescription ("load the previous factory preset");
    nextButton.setTitle ("Next preset");
    nextButton.setDescription ("load the next factory preset");
    for (auto* b : { &previousButton, &nextButton })
    {
        b->setWantsKeyboardFocus (true);
        addAndMakeVisible (*b);
    }

    presets.slotA.onClick = [safe]
    {
        if (safe != nullptr)
            safe->activateSlot (false);
    };
    presets.slotB.onClick = [safe]
    {
        if (safe != nullptr)
            safe->activateSlot (true);
    };
    presets.copyButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->copySlot();
    };
    presets.slotA.setTooltip ("SLOT A — switch to comparison slot A; both slots persist with the session");
    presets.slotB.setTooltip ("SLOT B — switch to comparison slot B; both slots persist with the session");
    presets.copyButton.setTooltip ("COPY — copy the active slot's state to the other slot");

    // An edit still in progress is closed first, so undo does not run in the middle of it.
    undoButton.onClick = [safe]
    {
        if (safe != nullptr && safe->finishPendingGestures())
            safe->processor.undoManager.undo();
    };
    redoButton.onClick = [safe]
    {
        if (safe != nullptr && safe->finishPendingGestures())
            safe->processor.undoManager.redo();
    };
    undoButton.setTooltip ("UNDO — step back through parameter edits");
    redoButton.setTooltip ("REDO — reapply an undone edit");
    for (auto* b : std::initializer_list<juce::Button*>{ &presets.slotA, &presets.slotB, &presets.copyButton,
                                                         &undoButton, &redoButton })
        addAndMakeVisible (*b);

    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip ("BYPASS — true bypass with a click-free crossfade; hosts can automate it");
    bypassAttachment = vantor4::ui::makeButtonAttachment (tree, "bypass", bypassButton);
    addAndMakeVisible (bypassButton);

    optionsButton.setTooltip ("OPTIONS — UI preferences; tooltips and reduced effects, saved across all Talvane "
                              "plugins");
    optionsButton.setTitle ("Options");
    optionsButton.setDescription ("open the UI options menu");
    optionsButton.setWantsKeyboardFocus (true);
    optionsButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };
    addAndMakeVisible (optionsButton);
}

void SkerrowDelayAudioProcessorEditor::stepPreset (int delta)
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    if (!finishPendingGestures() || safe == nullptr)
        return;
    const int n = processor.getNumPrograms();
    // Also keeps the remainder below from dividing by zero.
    if (n <= 0)
        return;
    // Adding n before the second remainder makes a backward step wrap, as % keeps the sign in C++.
    // With n = 5 and program 0, a step of -1 gives -1, then 4; from program 4 a step of 1 gives 0.
    int p = (delta + processor.getCurrentProgram()) % n;
    p = (n + p) % n;
    // With a name set, the box stands for a user preset; it is cleared so that the display below
    // follows the program.
    presets.userPresetMenu.clearCurrentName();
    processor.setCurrentProgram (p);
    if (safe == nullptr)
        return;
    presets.syncDisplay();
    presets.presetBox.setSelectedId (p + 1, juce::dontSendNotification);
}

void SkerrowDelayAudioProcessorEditor::syncPresetBox()
{
    presets.syncDisplay();
}

void SkerrowDelayAudioProcessorEditor::PresetControls::showFactoryProgram (int, int current)
{
    presetBox.setSelectedId (current + 1, juce::dontSendNotification);
}

// Both lamps come from one load of usingB, so exactly one is lit, and no notification goes out
// that could act as a click.
void SkerrowDelayAudioProcessorEditor::syncSlotButtons()
{
    const bool usingB = processor.usingB.load();
    presets.slotA.setToggleState (!usingB, juce::dontSendNotification);
    presets.slotB.setToggleState (usingB, juce::dontSendNotification);
}

// Selects the slot, then drops a user preset's name, since it described the state before the
// switch, and shows the current program instead. With no name set the box is left alone here.
void SkerrowDelayAudioProcessorEditor::activateSlot (bool slotB)
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    if (!finishPendingGestures() || safe == nullptr)
        return;
    processor.selectSlot (slotB);
    if (safe == nullptr)
        return;
    syncSlotButtons();
    if (presets.userPresetMenu.currentName.isNotEmpty())
    {
        presets.userPresetMenu.clearCurrentName();
        presets.syncDisplay();
        presets.presetBox.setSelectedId (processor.getCurrentProgram() + 1, juce::dontSendNotification);
    }
}

void SkerrowDelayAudioProcessorEditor::toggleSlot()
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    if (!finishPendingGestures() || safe == nullptr)
        return;
    processor.selectSlot (!processor.usingB.load());
    if (safe != nullptr)
        syncSlotButtons();
}

// Open gestures end first, so the copied state holds the finished edit.
void SkerrowDelayAudioProcessorEditor::copySlot()
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    if (finishPendingGestures() && safe != nullptr)
        processor.copyActiveSlotToOther();
}

// A new transaction makes the bypass change an undo step of its own. A value above 0.5 counts as
// on: 1 goes to 0, while 0 or 0.5 goes to 1. The button follows through its attachment.
void SkerrowDelayAudioProcessorEditor::toggleBypass()
{
    auto* param = processor.parameters.getParameter ("bypass");
    if (param == nullptr)
        return;
    processor.undoManager.beginNewTransaction (param->getName (32));
    skerrowui::setAsGesture (param, param->getValue() > 0.5f ? 0.0f : 1.0f, *this);
}

// The menu opens asynchronously and a choice arrives later, when the editor may already be closed;
// hence the SafePointer in the callbacks.
void SkerrowDelayAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addReduceEffectsOption (menu,
                                        [safe] (bool on)
                                        {
                                            if (safe != nullptr)
                                                safe->applyReducedEffects (on);
                                        });
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutSheet();
                                  });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withMinimumWidth (160));
}

// Changes the open window only and saves nothing itself; the constructor reads the saved choice.
// Switched on, the smallest frame gap grows from 0.0125 to 0.03, 2.4 times as long.
void SkerrowDelayAudioProcessorEditor::applyReducedEffects (bool on)
{
    framePacer.minimumInterval = on ? 0.03 : 0.0125;
    stage.setReducedEffects (on);
}
