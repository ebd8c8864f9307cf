/*
 * Connects the editor's chips and keyboard shortcuts to its actions: learning, the drawer, bypass,
 * the two slots, the options menu and the shortcut sheet. Callbacks hold a SafePointer and call
 * the same editor methods whether a chip or a key started them. Learning and slot changes first
 * pass through settlePendingEdits, which ends open drags and text entries. Ending an edit can run
 * callbacks during which the editor may go away, so these methods test the pointer again after
 * such calls and return before touching a member.
 */
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"

#include "products/sibbet/ui/EditorTexts.h"
#include "shared/ui/Utf8.h"

using namespace sibbet::ui;

namespace
{
using vantor4::ui::utf8;
} // namespace

void SibbetAudioProcessorEditor::installCommands()
{
    // The pointer turns null when the editor is deleted, so a callback that runs late does
    // nothing. Capturing `this` directly would leave it dangling.
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    learnChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->runLearn();
    };
    drawerChip.onClick = [safe]
    {
        // The drawer's own visibility is the open state, read at the moment of the click, so the
        // chip and the D key can't disagree about it.
        if (safe != nullptr)
            safe->setDrawerOpen (!safe->drawer.isVisible());
    };
    bypassChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->toggleBypass();
    };
    optionsChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };
    slotAChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->selectSlot (true);
    };
    slotBChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->selectSlot (false);
    };
    copySlotChip.onClick = [safe]
    {
        if (safe != nullptr)
            safe->processor.copyActiveSlotToOther();
    };
}

void SibbetAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.addStandardControls();

    list.currentSection = "SIBBET";
    // These rows pass an empty key press and a null action: they put text on the sheet and bind
    // nothing.
    const auto info = [&list] (const char* keysText, const char* description)
    { list.add ({}, keysText, description, nullptr); };
    info ("Drag band", "Move both edges, the band's width kept");
    info ("Drag band edge", "Move that edge alone");
    info ("Click band", "Show exact LOW / HIGH fields (Hz or kHz)");
    info ("Band Left / Right", "Move selected edge or body; Shift = fine");
    info ("Band Enter / Escape", "Type selected edge / close band values");
    info ("SHIFT + drag band", "Fine, 0.25x (band and edges)");
    info ("Wheel over band", "Widen / narrow around the centre; SHIFT = fine");
    info ("Double-click band", "Reset the band to 4.5k / 10k");
    info ("Click an ess", "Freeze its inspect card");

    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    static const char* const listenNames[] = { "Band", "Voice", "Removed" };
    // Modes count from 1, so mode 1 pairs key '1' with listenNames[0], "Band", and mode 3 pairs
    // key '3' with "Removed". The mode is captured by value because the loop has ended long before
    // a key arrives.
    for (int mode = 1; mode <= 3; ++mode)
        list.addKey (juce::KeyPress ('0' + mode),
                     juce::String ("Listen ") + listenNames[mode - 1] + " (the same key again returns to off)",
                     [safe, mode]
                     {
                         if (safe == nullptr)
                             return;
                         // As a short click on that chip.
                         auto gesture = safe->listenChips.getGesture();
                         // Press and release go through the one local handle, so `safe` isn't
                         // followed again after press has run.
                         gesture->press (mode);
                         gesture->release (false, false);
                     });
    list.addKey (juce::KeyPress ('d'), "Show or hide the drawer",
                 [safe]
                 {
                     if (safe != nullptr)
                         safe->setDrawerOpen (!safe->drawer.isVisible());
                 });
    list.addKey (juce::KeyPress ('l'), "LEARN: place the band from the last seconds",
                 [safe]
                 {
                     if (safe != nullptr)
                         safe->runLearn();
                 });
    list.addKey (juce::KeyPress ('b'), "Toggle bypass",
                 [safe]
                 {
                     if (safe != nullptr)
                         safe->toggleBypass();
                 });
    list.addKey (juce::KeyPress (juce::KeyPress::escapeKey), "Close the inspect card, the drawer or this sheet",
                 [safe]
                 {
                     if (safe != nullptr)
                         safe->closeTopmost();
                 });
    info ("?", "Open this shortcut sheet");

    // The "?" row above carries no action; the sheet is opened through this hook instead.
    keys.onGuideKey = [safe]
    {
        if (safe != nullptr)
            safe->showShortcutSheet();
    };
}

bool SibbetAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The result tells JUCE whether the key was used; false lets it travel on to the parent
    // component.
    return keys.keyPressed (key);
}

//==============================================================================
void SibbetAudioProcessorEditor::closeKnobEditors (bool main, bool inDrawer, bool& alive)
{
    // Closing an editor can end in the deletion of this component, so the outcome goes into
    // `alive`. That must refer to storage outside the editor, such as a caller's local, since it
    // is written after the editor may be gone.
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    alive = true;
    if (main)
        for (auto& knob : mainKnobs)
        {
            knob->closeEditors();
            // Tested after each knob, because the next turn of the loop would read mainKnobs from
            // a deleted editor.
            if (safe == nullptr)
            {
                alive = false;
                return;
            }
        }
    if (inDrawer)
    {
        drawer.closeEditors();
        alive = safe != nullptr;
    }
}

// Ends whatever the user holds open, in a fixed order: the listen chip's gesture, the main and
// drawer knobs, then the analyzer's value fields. False means the editor no longer exists, and the
// caller must return without touching a member.
bool SibbetAudioProcessorEditor::settlePendingEdits()
{
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    listenChips.getGesture()->release (true, false);
    if (safe == nullptr)
        return false;

    bool alive = true;
    closeKnobEditors (true, true, alive);
    if (!alive || safe == nullptr)
        return false;

    analyzer.closeEntryEditors();
    return safe != nullptr;
}

// Pending edits are settled before learning, so a half-typed value or an open drag can't land on
// top of the learned band afterwards. A failed run turns the chip into "LEARN?" with the failure
// text, and a later successful run puts the normal label and tip back.
void SibbetAudioProcessorEditor::runLearn()
{
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    if (!settlePendingEdits() || safe == nullptr)
        return;

    const bool ok = processor.learn();
    if (safe == nullptr)
        return;
    learnChip.setLabel (ok ? "LEARN" : "LEARN?");
    const auto tip = utf8 (ok ? texts::learnTip : texts::learnFailedTip);
    learnChip.setTooltip (tip);
    learnChip.setDescription (tip);
}

void SibbetAudioProcessorEditor::setDrawerOpen (bool open)
{
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    // Knob edits in the drawer end before it is hidden, so no entry stays open out of sight. The
    // main knobs are left alone, hence the first argument false.
    if (!open)
    {
        bool alive = true;
        closeKnobEditors (false, true, alive);
        if (!alive || safe == nullptr)
            return;
    }
    drawer.setVisible (open);
    if (safe == nullptr)
        return;
    drawerChip.setLit (open);
    // Raises the drawer above its siblings; false leaves the keyboard focus where it is.
    if (open)
        drawer.toFront (false);
}

void SibbetAudioProcessorEditor::toggleBypass()
{
    auto& bypass = *processor.parameters.getParameter (sibbet::paramId (sibbet::Param::bypass));
    // getValue is normalised to 0..1, so anything above 0.5 counts as bypassed and is switched to
    // 0. The complete gesture gives the host a begin, a change and an end, so the toggle is one
    // finished edit.
    bypassAttachment.setValueAsCompleteGesture (bypass.getValue() > 0.5f ? 0.0f : 1.0f);
}

void SibbetAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (safe != nullptr)
                                          safe->showShortcutSheet();
                                  });
    // Returns at once, while the menu is still on screen. The item callbacks therefore run after
    // this method has ended, which is why they carry `safe`.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsChip));
}

void SibbetAudioProcessorEditor::showShortcutSheet()
{
    keys.showSheet();
}

void SibbetAudioProcessorEditor::closeTopmost()
{
    // One layer goes per call: with both open, the first Escape hides the card and the second
    // closes the drawer. The drawer goes through setDrawerOpen so that its knob edits are ended
    // and its chip is unlit.
    if (inspectCard.isVisible())
        inspectCard.setVisible (false);
    else if (drawer.isVisible())
        setDrawerOpen (false);
}

//==============================================================================
void SibbetAudioProcessorEditor::selectSlot (bool a)
{
    // Edits are settled before the switch, so a value still being typed or dragged goes to the
    // slot being left and not to the one being entered.
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    if (!settlePendingEdits() || safe == nullptr)
        return;
    processor.selectSlot (a);
    if (safe != nullptr)
        updateSlotChips();
}

void SibbetAudioProcessorEditor::updateSlotChips()
{
    // Reads the live slot back from the processor instead of trusting the requested one; the chips
    // get opposite states, so exactly one is lit.
    const bool a = processor.slotAIsLive();
    slotAChip.setLit (a);
    slotBChip.setLit (!a);
}
