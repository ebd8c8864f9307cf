/*
 * Wires the preset controls to the processor in both directions. A click or choice first runs the
 * owner's settle hook and then acts on the processor; follow carries the processor's state back to
 * the controls. Cell changes are found by comparing a counter with lastSeenCellChange, program
 * changes by comparing with shownProgram, so hasNews has to test the same conditions as follow.
 */
#include "shared/ui/editor/PresetBar.h"

namespace vantor4::ui
{
PresetBar::PresetBar (talvane::ProductProcessor& processorToUse, talvane::presets::Adapter userPresets,
                      juce::Component& ownerToUse, std::atomic<bool>* lock)
    : userPresetMenu (std::move (userPresets), &ownerToUse), processor (processorToUse), owner (ownerToUse),
      lockFlag (lock)
{
    // Buttons settle the other controls and act regardless; the box acts
    // only when settling succeeded.
    for (auto* button : { &slotA, &slotB, &copyButton, &lockButton })
        button->beforeInteraction = [this]
        {
            if (const auto hook = settle)
                hook();
        };
    presetBox.beforeInteraction = [this]
    {
        // Works on a copy: the hook may take the owner and this bar away, and with them the settle
        // member while it is still running.
        const auto hook = settle;
        return !hook || hook();
    };

    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    presetBox.userMenu = &userPresetMenu;
    presetBox.itemIdBase = 10000;
    presetBox.beforeUserAction = [safeOwner] { return safeOwner != nullptr; };
    presetBox.onChange = [this] { selectionChanged(); };
    userPresetMenu.onPresetLoaded = [this] (const juce::String&) { userPresetShown = true; };

    // A and B do not toggle on a click: their lamps follow the live slot.
    slotA.setClickingTogglesState (false);
    slotB.setClickingTogglesState (false);
    slotA.onClick = [this] { processor.selectSlot (false); };
    slotB.onClick = [this] { processor.selectSlot (true); };
    copyButton.onClick = [this] { processor.copyActiveSlotToOther(); };

    if (lockFlag != nullptr)
    {
        lockButton.setClickingTogglesState (true);
        lockButton.setToggleState (lockFlag->load(), juce::dontSendNotification);
        lockButton.onClick = [this] { lockFlag->store (lockButton.getToggleState()); };
    }

    // Starting from the current program keeps the first follow from taking it for a host change
    // and clearing the preset name.
    shownProgram = processor.getCurrentProgram();
}

PresetBar::~PresetBar() = default;

int PresetBar::cellChangeCount() const
{
    return processor.sharedName.restoreCount.load() + processor.sharedName.selectCount.load();
}

void PresetBar::selectionChanged()
{
    const int id = presetBox.getSelectedId();
    if (id < 1)
        return;

    // settle may destroy the owner and the bar with it, so no member may be touched until this
    // pointer has been checked.
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    if (const auto hook = settle)
        hook();
    if (safeOwner == nullptr)
        return;

    const bool wasUserPreset = userPresetShown;
    userPresetShown = false;
    const int program = id - 1;

    // Choosing the program that was current before a user preset was loaded
    // applies it again; the host ignores a change to the current program.
    if (wasUserPreset && program == processor.getCurrentProgram())
    {
        // With program 3 current under a user preset, choosing item 4 gives program 3 again and
        // lands here. Program 0 is not reapplied, though the cell still records it below.
        if (program > 0 && reapplyProgram)
            reapplyProgram (program);
    }
    else
    {
        processor.setCurrentProgram (program);
    }

    // Checked again, because applying a program may also have closed the window.
    if (safeOwner != nullptr)
        processor.sharedName.selectFactory (program);
}

void PresetBar::syncDisplay()
{
    // The counter is read before the cell: a change arriving in between leaves the counts unequal,
    // and the next follow shows it.
    lastSeenCellChange = cellChangeCount();
    const auto shown = processor.sharedName.get();

    userPresetMenu.syncCurrentName();
    userPresetShown = shown.userName.isNotEmpty();

    if (userPresetShown)
        presetBox.showPresetName (shown.userName, 0, false);
    else
        showFactoryProgram (shown.factoryIndex, processor.getCurrentProgram());
}

void PresetBar::showFactoryProgram (int index, int current)
{
    if (index < 0 || index >= processor.getNumPrograms() || index == current)
        presetBox.setSelectedId (current + 1, juce::dontSendNotification);
    else
        presetBox.showPresetName (processor.getProgramName (index), index + 1, true);
}

bool PresetBar::hasNews() const
{
    // Slot A is lit while B is not in use, so equal values mean that the lamps are out of date.
    return slotA.getToggleState() == processor.usingB.load() ||
           (lockFlag != nullptr && lockButton.getToggleState() != lockFlag->load()) ||
           cellChangeCount() != lastSeenCellChange || processor.getCurrentProgram() != shownProgram;
}

void PresetBar::follow()
{
    const bool usingB = processor.usingB.load();
    if (slotA.getToggleState() == usingB)
    {
        slotA.setToggleState (!usingB, juce::dontSendNotification);
        slotB.setToggleState (usingB, juce::dontSendNotification);
    }

    if (lockFlag != nullptr)
    {
        const bool locked = lockFlag->load();
        if (lockButton.getToggleState() != locked)
            lockButton.setToggleState (locked, juce::dontSendNotification);
    }

    if (cellChangeCount() != lastSeenCellChange)
    {
        // Taken over together with the cell, so that a program change which came with it does not
        // clear the user preset's name below.
        shownProgram = processor.getCurrentProgram();
        syncDisplay();
    }

    const int program = processor.getCurrentProgram();
    if (program != shownProgram)
    {
        shownProgram = program;
        userPresetMenu.clearCurrentName();
        userPresetShown = false;
        presetBox.setSelectedId (program + 1, juce::dontSendNotification);
    }
}
} // namespace vantor4::ui
