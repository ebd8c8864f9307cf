/*
 * Fills the editor's shortcut list, routes key presses to it and opens the options menu. Some rows
 * carry an action, while others only document gestures in the sheet. Actions run long after they
 * are built, so they hold a SafePointer and do nothing once the editor is gone. Before a shortcut
 * switches slots or toggles a button, or the sheet opens, settleControls runs, and the editor is
 * checked again after it.
 */
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

void CavornReverbAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.addStandardControls();

    // The contour view handles its own gestures; these rows only describe them.
    const bool proTools = juce::PluginHostType().isProTools();
    // The section is set before its rows are added, as list state rather than an argument of each
    // row.
    list.currentSection = "DECAY CONTOUR";
    // These rows have an empty key press and no callback, so they trigger nothing. Inside the
    // lambda, keys is the label text, not the member.
    const auto info = [&list] (const juce::String& keys, const juce::String& description)
    { list.add ({}, keys, description, nullptr); };
    info ("Drag node", "Decay ratio for that band, anchored under the pointer");
    info (proTools ? "CMD + drag" : "SHIFT + drag", "Fine adjust, 10x finer");
    info ("Wheel over a band", "Decay ratio in x1.10 steps; SHIFT = x1.02");
    info ("Double-click node", "Reset that band to x1.00");
    info ("LEFT / RIGHT", "Select a fixed frequency band");
    info ("UP / DOWN", "Step the selected ratio; SHIFT = fine");
    info ("RETURN / value click", "Type the exact ratio; seconds are derived from master DECAY");
    info ("ESC", "Cancel the draft or clear the band selection");

    list.currentSection = "CAVORN REVERB";
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    list.addKey (juce::KeyPress ('a'), "Toggle A/B compare",
                 [safe]
                 {
                     if (safe == nullptr)
                         return;
                     safe->settleControls (nullptr, false, false);
                     // The second check is needed because settling may close the editor. The
                     // target slot is read only now, after settling, so it is the opposite of the
                     // slot in use at that moment.
                     if (safe != nullptr)
                         safe->processor.selectSlot (!safe->processor.usingB.load());
                 });
    // Flipping the button's state notifies its attachment, which sets the parameter.
    const auto toggle = [safe] (vantor4::ui::CoordinatedButton CavornReverbAudioProcessorEditor::*button)
    {
        // The outer lambda picks a button by member pointer and the returned one is the action, so
        // freeze and bypass share the same steps. The button is resolved from the live editor at
        // each press.
        return [safe, button]
        {
            if (safe == nullptr)
                return;
            safe->settleControls (nullptr, false, false);
            if (safe == nullptr)
                return;
            auto& b = (*safe).*button;
            b.setToggleState (!b.getToggleState(), juce::sendNotificationSync);
        };
    };
    list.addKey (juce::KeyPress ('f'), "Toggle FREEZE", toggle (&CavornReverbAudioProcessorEditor::freezeButton));
    list.addKey (juce::KeyPress ('b'), "Toggle bypass", toggle (&CavornReverbAudioProcessorEditor::bypassButton));
    info ("?", "Open this shortcut sheet");
    info ("ESC", "Close the sheet");

    keys.onGuideKey = [safe]
    {
        if (safe != nullptr)
            safe->showShortcutGuide();
    };
}

void CavornReverbAudioProcessorEditor::showShortcutGuide()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    // Both the guide key and the options menu come through here, so controls are settled for
    // either route.
    settleControls (nullptr, false, false);
    if (safe == nullptr)
        return;

    keys.showSheet();
}

bool CavornReverbAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The frame clock may be resting after idle frames; it is woken before the key is handled so
    // that whatever the key sets moving gets drawn.
    framePacer.wake();
    // The result is passed on unchanged: in JUCE, false lets the key travel on to the parent
    // component.
    return keys.keyPressed (key);
}

void CavornReverbAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addReduceEffectsOption (menu,
                                        [safe] (bool on)
                                        {
                                            if (safe != nullptr)
                                                safe->setReducedEffects (on);
                                        });
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutGuide();
                                  });
    // The call returns at once and the choice arrives later, possibly after the editor has closed,
    // which is why the item callbacks check safe first.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withMinimumWidth (160));
}
