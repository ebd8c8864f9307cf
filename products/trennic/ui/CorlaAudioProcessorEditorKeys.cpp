/*
 * Fills the editor's shortcut list and handles its key presses. The one list serves both the
 * sheet, which shows it, and keyPressed, which runs the entries that have an action. Entries
 * without one only describe gestures handled elsewhere. The options menu gets its tooltip section
 * and an item that opens the same sheet.
 */
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/ui/CorlaAudioProcessorEditor.h"
#include "shared/ui/editor/ShortcutDispatch.h"

// The editor's keys, its shortcut sheet and the section it adds to the toolbar's options menu.
namespace corla::ui
{
// Adds rows for display only: with a null action, keyPressed skips them. currentSection has to be
// set before the rows that belong under it.
void addDisplayObjectShortcuts (vantor4::ui::ShortcutList& list)
{
    list.currentSection = "DISPLAY OBJECTS";
    static const std::pair<const char*, const char*> rows[] = {
        { "Double-click empty", "Create object; hold to keep dragging it" },
        { "Drag object", "Adjust both axes, anchored under the pointer" },
        { "SHIFT + drag", "Lock gain: horizontal only (fine lives on CMD)" },
        { "ALT SHIFT + drag", "Lock frequency: vertical only" },
        { "CMD + drag", "Fine adjust, 0.25x" },
        { "Wheel over object", "Q / width / lane axis, grid steps; SHIFT = fine" },
        { "ALT + click", "Toggle object bypass" },
        { "Double-click object", "Type exact values" },
        { "DELETE", "Remove selected object" },
        { "ARROWS", "Nudge selected object; SHIFT = fine" },
    };
    for (const auto& [keysText, description] : rows)
        list.add ({}, keysText, description, nullptr);
}
} // namespace corla::ui

void CorlaAudioProcessorEditor::fillShortcuts()
{
    shortcuts.addStandardControls();
    corla::ui::addDisplayObjectShortcuts (shortcuts);
    shortcuts.currentSection = "TRENNIC EQ";
    shortcuts.add ({}, "ALT + double-click empty", "Add a dynamic band", nullptr);
    shortcuts.add ({}, "CMD + wheel over node", "Band gain, 1.0 dB steps; SHIFT = 0.1", nullptr);
    shortcuts.add ({}, "ALT + wheel over node", "Dynamic range, 1.0 dB steps (dyn on)", nullptr);
    shortcuts.add ({}, "TAB / SHIFT TAB", "Select next / previous band", nullptr);
    shortcuts.add ({}, "CMD Z / CMD SHIFT Z", "Undo / redo", nullptr);
    // These two entries carry actions, so keyPressed runs them. They capture this, which is sound
    // because the list is a member of the editor.
    shortcuts.addKey (juce::KeyPress ('a'), "Toggle A/B", [this] { toolbar.toggleSlot(); });
    shortcuts.addKey (juce::KeyPress ('b'), "Toggle bypass", [this] { toggleBypass(); });
    shortcuts.add ({}, "?", "Open this shortcut sheet", nullptr);
}

// Flips the normalised value around its middle: 1.0 becomes 0.0, while 0.5 or less becomes 1.0.
// The gesture calls let the host record the flip as one edit.
void CorlaAudioProcessorEditor::toggleBypass()
{
    auto* bypass = processor.apvts.getParameter ("bypass");
    if (bypass == nullptr)
        return;
    bypass->beginChangeGesture();
    bypass->setValueNotifyingHost (bypass->getValue() > 0.5f ? 0.0f : 1.0f);
    bypass->endChangeGesture();
}

bool CorlaAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Comes before any handler, so a resting window is awake whichever of them takes the key.
    frames.wake();
    // A returned value settles the key even when it is false; only an empty result goes on to the
    // graph and the list.
    if (const auto decided =
            vantor4::ui::ShortcutDispatch::applySharedRules (key, shortcutSheet.get(), [this] { showShortcutSheet(); }))
        return *decided;
    // The graph goes before the list, so a key it accepts never triggers a shortcut.
    if (graph.keyPressed (key))
        return true;
    for (const auto& entry : shortcuts.entries)
    {
        if (!entry.action)
            continue;
        for (const auto& press : entry.keyPresses)
            if (press == key)
            {
                entry.action();
                return true;
            }
    }
    return false;
}

void CorlaAudioProcessorEditor::showShortcutSheet()
{
    vantor4::ui::showShortcutSheet (shortcutSheet, *this, shortcuts);
    // Relies on the call above leaving a sheet in the pointer.
    shortcutSheet->setBounds (getLocalBounds());
}

void CorlaAudioProcessorEditor::extendOptionsMenu (juce::PopupMenu& menu)
{
    tooltips.addOptionsSection (menu);
    // The menu item can run after the editor has been deleted; the safe pointer is null by then
    // and the item does nothing.
    juce::Component::SafePointer<CorlaAudioProcessorEditor> safe (this);
    tooltips.addShortcutsItem (menu,
                               [safe]
                               {
                                   if (safe != nullptr)
                                       safe->showShortcutSheet();
                               });
}
