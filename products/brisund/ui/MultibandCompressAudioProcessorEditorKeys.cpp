/*
 * Builds the editor's shortcut list, handles key presses and runs the options menu. The list holds
 * both working keys and rows that only describe a gesture, and keyPressed handles the band digits
 * itself before passing other keys on to it. Actions stored for later hold a safe pointer, since
 * the editor may be gone when they run. Undo, redo, the slot switch and the low latency toggle
 * also end open edits first and give up if that fails.
 */
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/BrisundParameters.h"
#include "products/brisund/ui/EditorTexts.h"

using namespace mbcui;
using vantor4::ui::utf8;

// Clears the entries first, so building again does not duplicate them. currentSection is set ahead
// of the rows that belong under it.
void MultibandCompressAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.entries.clear();
    list.currentSection = "BRISUND MULTIBAND";

    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    // An action that first ends every open edit.
    const auto settled = [safe] (void (*run) (MultibandCompressAudioProcessorEditor&))
    {
        return [safe, run]
        {
            if (safe != nullptr && safe->finishPendingGestures())
                run (*safe);
        };
    };
    // The closure keeps only the suffix pointer, so pass string literals or other text that
    // outlives the list.
    const auto toggle = [safe] (const char* suffix)
    {
        return [safe, suffix]
        {
            if (safe != nullptr)
                safe->toggleShownBandParameter (suffix);
        };
    };
    // Rows for the sheet alone: no key and a null action, so the behaviour they describe has to be
    // implemented elsewhere.
    const auto info = [&list] (const juce::String& keysText, const juce::String& description)
    { list.add ({}, keysText, description, nullptr); };

    const auto ctrl = juce::ModifierKeys::commandModifier;
    list.addKey (juce::KeyPress ('z', ctrl, 0), "Undo",
                 settled ([] (MultibandCompressAudioProcessorEditor& e) { e.processor.undoManager.undo(); }));
    list.add (vantor4::ui::toKeyPressArray (
                  { juce::KeyPress ('z', ctrl | juce::ModifierKeys::shiftModifier, 0), juce::KeyPress ('y', ctrl, 0) }),
              "CMD SHIFT Z or CMD Y", "Redo",
              settled ([] (MultibandCompressAudioProcessorEditor& e) { e.processor.undoManager.redo(); }));
    // The digits are handled in keyPressed; a change to their range there must be repeated in this
    // text.
    info ("1 to 6", utf8 ("Show that band — the control bar retargets"));
    list.addKey (juce::KeyPress ('s'), "Solo the shown band", toggle ("solo"));
    list.addKey (juce::KeyPress ('m'), "Mute the shown band", toggle ("mute"));
    list.addKey (juce::KeyPress ('b'), "Bypass the shown band (its ON chip)", toggle ("on"));
    // The slot is read when the key is pressed, after open edits have ended, so the flip starts
    // from the current one.
    list.addKey (juce::KeyPress ('a'), "Toggle the A / B slot",
                 settled ([] (MultibandCompressAudioProcessorEditor& e)
                          { e.processor.selectSlot (!e.processor.usingB.load()); }));
    info ("?", "Open this shortcut sheet");

    list.currentSection = "SPECTRUM DISPLAY";
    info ("Drag a crossover", "Move the band split, anchored; SHIFT = fine");
    info ("Wheel over a crossover", "Step a semitone; SHIFT = 10 cents");
    info ("Drag a threshold", "Snaps to whole dB; SHIFT = fine, detents off");
    info ("Wheel over a threshold", "Step 1.0 dB; SHIFT = 0.1 dB");
    info ("Double-click / Enter split", "Type exact Hz or kHz; constrained by adjacent splits");
    info ("Double-click a threshold", "Reset it to the default");
    info ("Click a band", "Select it; the S / M badges toggle solo and mute");

    keys.onGuideKey = [safe]
    {
        if (safe != nullptr)
            safe->showShortcutSheet();
    };
}

// Digits without modifiers select a band and are consumed, '1' giving index 0 and '6' index 5.
// They are left alone while a text editor has focus, so typing an exact frequency does not switch
// bands, and while the sheet is open. Everything else goes to the shortcut handler, whose result
// tells JUCE whether the key was used.
bool MultibandCompressAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    framePacer.wake();
    const bool typing = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
    if (!typing && !keys.isSheetShowing())
    {
        const auto mods = key.getModifiers();
        const bool plain = !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
        const auto character = key.getTextCharacter();
        if (plain && character >= '1' && character <= '6')
        {
            selectBand ((int)(character - '1'));
            return true;
        }
    }
    return keys.keyPressed (key);
}

void MultibandCompressAudioProcessorEditor::showShortcutSheet()
{
    keys.showSheet();
}

// The menu is asynchronous: this method returns before a choice is made, so the item callbacks
// check the editor again. The deletion check dismisses the menu if the editor goes away while it
// is open.
void MultibandCompressAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    // The tick shows the parameter as it was when the menu opened; the toggle reads the value
    // afresh.
    menu.addItem (texts::lowLatencyItem, true, isOn (brisund::Param::lowLatency),
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->toggleLowLatency();
                  });
    menu.addSeparator();
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutSheet();
                                  });
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&optionsButton)
                            .withDeletionCheck (*this)
                            .withMinimumWidth (250));
}

void MultibandCompressAudioProcessorEditor::toggleLowLatency()
{
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    if (!finishPendingGestures())
        return;

    auto* parameter = processor.parameters.getParameter (brisund::paramId (brisund::Param::lowLatency));
    if (parameter == nullptr)
        return;

    processor.undoManager.beginNewTransaction ("Low latency");
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
    // Notifying the host can run code that closes the editor. The parameter belongs to the
    // processor, so the gesture can still end, but editor members need this check.
    if (safe != nullptr)
        refreshBandStatus();
}
