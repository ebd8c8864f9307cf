/*
 * Keeps the preset button's label, the starting points and the user presets in step with the
 * parameter values. The processor's shownPreset cell holds the user preset name beyond one window,
 * while shownUserPreset and its values are this editor's copy. refreshPresetLabel reconciles the
 * two and drops a name whose values no longer match. Applying a starting point ends running
 * interactions, forgets the user preset, sets the parameters and then refreshes the label, in that
 * order.
 */
#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include "shared/services/presetmenu/PresetMenuConstants.h"

using namespace vorrel::ui;

vorrel::ui::KnobValues VorrelAudioProcessorEditor::readPresetValues() const
{
    // The parameters' own values: a knob's change callback runs before the
    // tree's raw values follow.
    auto& tree = vorrelProcessor.parameters;
    // Gives the value in the parameter's own units; an unknown id reads as 0 instead of failing.
    const auto value = [&tree] (const char* id)
    {
        auto* parameter = tree.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    };
    // The order drive, tone, mix, output must match the list refreshPresetLabel builds from the
    // knobs, since both fill the same type by position.
    return { value ("drive"), value ("tone"), value ("mix"), value ("output") };
}

void VorrelAudioProcessorEditor::clearShownUserPreset()
{
    userPresets.clearCurrentName();
    shownUserPreset = {};
}

void VorrelAudioProcessorEditor::refreshPresetLabel()
{
    auto& cell = vorrelProcessor.shownPreset;
    const int restores = cell.restoreCount.load();
    // Runs on the first call and after each restore. The count was read before the name, so a
    // restore that raises it in between leaves a mismatch and is picked up by the next call.
    if (!presetLabelSynced || restores != lastRestoreCount)
    {
        presetLabelSynced = true;
        lastRestoreCount = restores;
        userPresets.syncCurrentName();
        const auto name = cell.get().userName;
        // A stored name counts only while the processor still has the values it was shown with;
        // those values then become the reference for the comparison further down.
        if (name.isNotEmpty() && vorrelProcessor.shownPresetValuesUnchanged())
        {
            shownUserPreset = name;
            shownUserPresetValues = readPresetValues();
        }
        else
        {
            // Values changed since the name was shown: the cell forgets it
            // too, so no later window brings it back.
            if (name.isNotEmpty())
                userPresets.clearCurrentName();
            shownUserPreset = {};
        }
    }

    const KnobValues knobValues = { (float)driveKnob.getValue(), (float)toneKnob.getValue(), (float)mixKnob.getValue(),
                                    (float)outputKnob.getValue() };
    // The index found here feeds the tick in the menu and is the position stepStartingPoint moves
    // from.
    startingPointIndex = matchStartingPoint (knobValues);

    // Both sides come from readPresetValues, so parameters are compared with parameters and not
    // with the knobs' own values. On a difference the name leaves the processor's cell as well as
    // this editor.
    if (shownUserPreset.isNotEmpty() && readPresetValues() != shownUserPresetValues)
    {
        shownUserPreset = {};
        cell.clear();
    }

    const auto label = presetLabel (shownUserPreset, knobValues);
    // onFrame calls this at each step it takes while a user preset is shown, so the text is set
    // only when it differs.
    if (presetButton.getButtonText() != label)
        presetButton.setButtonText (label);
}

// Records the current name and values both here and in the processor, so that a later window can
// check them against each other. An empty name clears the cell instead.
void VorrelAudioProcessorEditor::userPresetShown()
{
    shownUserPreset = userPresets.currentName;
    shownUserPresetValues = readPresetValues();
    if (shownUserPreset.isNotEmpty())
    {
        vorrelProcessor.shownPreset.set (shownUserPreset);
        vorrelProcessor.rememberShownPresetValues();
    }
    else
    {
        vorrelProcessor.shownPreset.clear();
    }
    refreshPresetLabel();
}

void VorrelAudioProcessorEditor::applyStartingPointFromMenu (int index)
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    // Ending interactions and setting parameters can both run outside callbacks, so the pointer is
    // tested after each before members are touched again.
    endInteractions();
    if (safe == nullptr)
        return;
    clearShownUserPreset();
    applyStartingPoint (vorrelProcessor.parameters, index);
    if (safe != nullptr)
        refreshPresetLabel();
}

void VorrelAudioProcessorEditor::stepStartingPoint (int direction)
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    endInteractions();
    if (safe == nullptr)
        return;
    clearShownUserPreset();
    // Steps from the index found by the last label refresh, not from the last starting point that
    // was picked.
    applyStartingPoint (vorrelProcessor.parameters, stepIndex (startingPointIndex, direction));
    if (safe != nullptr)
        refreshPresetLabel();
}

void VorrelAudioProcessorEditor::buildStartingPoints (juce::PopupMenu& menu)
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    for (int i = 0; i < kNumStartingPoints; ++i)
    {
        // Ids 1..12 lie outside the user section; the item's action does the work.
        juce::PopupMenu::Item item (kStartingPoints[i].name);
        item.setID (i + 1);
        // A user preset may have the same values as a starting point; testing the name as well
        // keeps the starting point from being ticked then.
        item.setTicked (i == startingPointIndex && shownUserPreset.isEmpty());
        item.setAction (
            [safe, i]
            {
                if (safe != nullptr)
                    safe->applyStartingPointFromMenu (i);
            });
        menu.addItem (item);
    }

    // Re-reads the store, then the "User" section with its save, rename,
    // delete and folder items.
    userPresets.addUserSection (menu);
}

void VorrelAudioProcessorEditor::showPresetMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("STARTING POINTS");
    buildStartingPoints (menu);
    presetMenuOpen = true;

    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&presetButton)
                            .withMinimumWidth (presetButton.getWidth())
                            .withParentComponent (this),
                        [safe] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            // The callback also runs when the menu is dismissed without a choice,
                            // so the flag does not stay set and block the P shortcut.
                            safe->presetMenuOpen = false;
                            safe->handlePresetMenuResult (result);
                        });
}

void VorrelAudioProcessorEditor::handlePresetMenuResult (int menuId)
{
    namespace menu = talvane::presets::menu;
    // The range is half open: kDefaultBase is the first id accepted and kDefaultBase +
    // kSectionSize the first one refused. Starting points and trims stop here, their work already
    // done by their item actions.
    if (menuId < menu::kDefaultBase || menuId >= menu::kDefaultBase + menu::kSectionSize)
        return;

    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    endInteractions();
    if (safe == nullptr)
        return;
    userPresets.handleMenuResult (menuId);
}
