/*
 * Runs the preset chip and its menu, in which factory starting points and the user's presets share
 * one range of result ids. A pick of either kind settles open edits first, then changes the
 * parameters or hands over to presetMenu. The name on the chip is also kept in the processor's
 * sharedName, from which refreshPresetChip can rebuild the label.
 */
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"

#include "products/sibbet/ui/EditorTexts.h"
#include "products/sibbet/ui/StartingPoints.h"

using namespace sibbet::ui;

void SibbetAudioProcessorEditor::installPresets()
{
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    presetMenu.onPresetLoaded = [safe] (const juce::String& name)
    {
        if (safe != nullptr)
            safe->presetChip.setLabel (name);
    };
    // Also after a rename or delete: the chip shows the current name, if any.
    presetMenu.onPresetsChanged = [safe]
    {
        // With no current user preset the label stays as it is, since it may be showing a starting
        // point's name.
        if (safe == nullptr || safe->presetMenu.currentName.isEmpty())
            return;
        safe->presetChip.setLabel (safe->presetMenu.currentName);
        safe->processor.sharedName.set (safe->presetMenu.currentName);
    };
    presetChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showPresetMenu();
    };
}

void SibbetAudioProcessorEditor::buildPresetMenu (juce::PopupMenu& menu)
{
    addStartingPointItems (menu);
    presetMenu.addUserSection (menu);
}

void SibbetAudioProcessorEditor::showPresetMenu()
{
    juce::PopupMenu menu;
    buildPresetMenu (menu);
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&presetChip)
                            .withMinimumNumColumns (2)
                            .withMaximumNumColumns (2),
                        [safe] (int id)
                        {
                            if (safe != nullptr)
                                safe->handlePresetMenuResult (id);
                        });
}

void SibbetAudioProcessorEditor::handlePresetMenuResult (int id)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (id <= 0)
        return;

    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    // Ids from 10000 to 11299 belong to the user section and are passed on unchanged. The starting
    // points use 1 to numStartingPoints, so id 1 is index 0.
    if (id >= 10000 && id <= 11299)
    {
        if (settlePendingEdits() && safe != nullptr)
            presetMenu.handleMenuResult (id);
        return;
    }

    if (id < 1 || id > numStartingPoints)
        return;
    if (!settlePendingEdits() || safe == nullptr)
        return;

    const int index = id - 1;
    applyStartingPoint (processor.parameters, index);
    processor.sharedName.selectFactory (index);
    // Setting parameters notifies listeners, so the editor is tested once more before its members
    // are used.
    if (safe == nullptr)
        return;
    presetMenu.clearCurrentName();
    presetChip.setLabel (juce::String (juce::CharPointer_UTF8 (startingPoints[(size_t)index].name)));
}

void SibbetAudioProcessorEditor::refreshPresetChip()
{
    // The counter is read before the name. A restore that lands in between leaves the stored
    // counter behind, so comparing it later still shows a change; the other order could hide one.
    seenPresetCounter = processor.sharedName.restoreCount.load();
    presetMenu.syncCurrentName();
    // A user name wins over a factory index, and an index outside the table falls through to the
    // default label.
    const auto shown = processor.sharedName.get();
    if (shown.userName.isNotEmpty())
        presetChip.setLabel (shown.userName);
    else if (shown.factoryIndex >= 0 && shown.factoryIndex < numStartingPoints)
        presetChip.setLabel (juce::String (juce::CharPointer_UTF8 (startingPoints[(size_t)shown.factoryIndex].name)));
    else
        presetChip.setLabel (texts::defaultPresetLabel);
}
