/*
 * Fills the shortcut table, sends key presses to it and opens the options menu and the shortcut
 * sheet. buildShortcuts mixes rows that carry an action with rows that are only text, all in
 * keys.shortcuts, and keyPressed hands each key to the same keys object. Actions reach the editor
 * through a weak pointer, then go on to the preset stepping, the presets menu or toggleSwitch,
 * which changes a parameter and flashes the new state on the screen.
 */
#include "products/marrish/ui/MarrishAudioProcessorEditor.h"

#include "products/marrish/ui/EditorTexts.h"

namespace texts = marrish::ui::texts;

void MarrishAudioProcessorEditor::buildShortcuts()
{
    keys.shortcuts.addStandardControls();
    keys.shortcuts.currentSection = "MARRISH";

    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    // Wraps an action so that it first checks the editor still exists; the stored callback holds a
    // weak pointer, not this.
    const auto run = [safe] (auto action)
    {
        return [safe, action]
        {
            if (safe != nullptr)
                action (*safe);
        };
    };
    // Passes an empty key and a null action, so the row only describes a gesture and triggers
    // nothing itself.
    const auto info = [this] (const char* keysText, const char* description)
    { keys.shortcuts.add ({}, texts::utf8 (keysText), texts::utf8 (description), nullptr); };

    // The literal is split after the dash because a hex escape takes in every hex digit that
    // follows, so "500" would otherwise become part of the last byte.
    info ("Drag the line", "Move the detect crossover, 100\xe2\x80\x93"
                           "500 Hz");
    info ("Click value / Enter", "Type an exact value with %, Hz or dB; Escape cancels");
    info ("Shift + line drag", "Move the crossover ten times more precisely");
    keys.shortcuts.addKey (juce::KeyPress ('['), "Previous source preset",
                           run ([] (MarrishAudioProcessorEditor& e) { e.stepFactoryPreset (-1); }));
    keys.shortcuts.addKey (juce::KeyPress (']'), "Next source preset",
                           run ([] (MarrishAudioProcessorEditor& e) { e.stepFactoryPreset (1); }));
    info ("Double-click line", "Detect crossover back to 350 Hz");
    info ("Click a chip", "Mute or unmute that generator slot (chips 1 to 3)");
    keys.shortcuts.addKey (juce::KeyPress ('p'), "Open the presets menu",
                           run (
                               [] (MarrishAudioProcessorEditor& e)
                               {
                                   // Calling an empty std::function throws, hence the test.
                                   if (e.presetButton.onOpenMenu != nullptr)
                                       e.presetButton.onOpenMenu();
                               }));
    keys.shortcuts.addKey (juce::KeyPress ('s'), "Toggle SOLO (audition the sub)",
                           run ([] (MarrishAudioProcessorEditor& e) { e.toggleSwitch ("subSolo", "SOLO"); }));
    keys.shortcuts.addKey (juce::KeyPress ('e'), "Toggle ENGAGE (manual override)",
                           run ([] (MarrishAudioProcessorEditor& e) { e.toggleSwitch ("overrideOn", "ENGAGE"); }));
    info ("?", "Open this shortcut sheet");
}

bool MarrishAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Runs before the key is looked up, so even a key with no shortcut wakes the pacer.
    screen.getFramePacer().wake();
    return keys.keyPressed (key);
}

void MarrishAudioProcessorEditor::toggleSwitch (const juce::String& parameterId, const juce::String& label)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    // A normalised value of exactly 0.5 counts as off, so the toggle moves it to 1.
    const bool turnOn = parameter->getValue() <= 0.5f;
    // The begin and end calls bracket the change so that the host sees one complete gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (turnOn ? 1.0f : 0.0f);
    parameter->endChangeGesture();
    screen.flashMessage (label + (turnOn ? "  ON" : "  OFF"));
}

void MarrishAudioProcessorEditor::showOptionsMenu()
{
    // The menu is asynchronous: the editor may be gone by the time an item is chosen.
    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutSheet();
                                  });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withParentComponent (this));
}

void MarrishAudioProcessorEditor::showShortcutSheet()
{
    keys.showSheet();
}
