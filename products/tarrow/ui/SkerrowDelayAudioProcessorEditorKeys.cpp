/*
 * Fills the editor's shortcut table, which carries both key actions and the wording of the guide
 * sheet. Rows without keys only describe mouse gestures. Key presses reach the table through
 * keyPressed, and the guide key comes back into showShortcutSheet, so a sheet opened that way also
 * gets its title and help text.
 */
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"

void SkerrowDelayAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.entries.clear();
    list.addStandardControls();

    // Adds a row for reading only, with no keys and an empty action. No section is passed, so
    // currentSection must be set before the rows that belong to it.
    const auto text = [&list] (const char* keysText, const char* description)
    { list.add ({}, keysText, description, {}); };

    list.currentSection = "ECHO STAGE";
    text ("Drag a head node", "Sideways = time, up and down = depth");
    text ("Drag the lane rail", "Time only");
    text ("Drag the last repeat", "Feedback: grow the train outward");
    text ("ALT + drag", "Feedback, anywhere on the lane");
    text ("SHIFT + drag", "Fine adjust, 0.25x (the stage's own grammar)");
    text ("Wheel over a lane", "Feedback, 5 % steps; SHIFT = 1 %");
    text ("CMD + wheel", "Time: one note value synced, one semitone free");
    text ("ALT + wheel", "Depth, 5 steps; SHIFT = 1");
    text ("Double-click", "Reset what is under the pointer: node = depth, rail = feedback");
    text ("Right-click a lane", "Lane menu: on, sync, reverse, resets, copy A to B");

    list.currentSection = "ENGINE COLUMN";
    text ("Click a value", "Exact native entry; Return commits, Escape cancels");
    text ("TIME EDIT", "Exact free time or a synced division menu");
    text ("Drag the time readout", "Scrub: note values synced, ms free; SHIFT = fine");
    text ("Wheel the time readout", "One note value synced, one semitone free; SHIFT = 10 cents");
    text ("Double-click the time", "Reset the value the readout is showing");
    text ("Wheel the depth rail", "Stage position, 5 steps; SHIFT = 1");
    text ("Wheel over a selector", "Steps character, filter, pitch mode and routing");

    // The stored callbacks hold a SafePointer, which turns null once the editor is deleted, and
    // test it on each call, so a late call does nothing.
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    keys.onGuideKey = [safe]
    {
        if (safe != nullptr)
            safe->showShortcutSheet();
    };
    // Takes a plain function pointer, so the lambdas given to it cannot capture; they get the live
    // editor as their argument.
    const auto run = [safe] (void (*action) (SkerrowDelayAudioProcessorEditor&))
    {
        return [safe, action]
        {
            if (safe != nullptr)
                action (*safe);
        };
    };
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    list.currentSection = "TARROW DELAY";
    // Undo runs only if finishPendingGestures, called first, returns true; Redo keeps the same
    // order.
    list.addKey (juce::KeyPress ('z', command, 0), "Undo",
                 run (
                     [] (SkerrowDelayAudioProcessorEditor& e)
                     {
                         if (e.finishPendingGestures())
                             e.processor.undoManager.undo();
                     }));
    list.add (vantor4::ui::toKeyPressArray (
                  { juce::KeyPress ('z', juce::ModifierKeys (command | shift), 0), juce::KeyPress ('y', command, 0) }),
              "CMD SHIFT Z", "Redo",
              run (
                  [] (SkerrowDelayAudioProcessorEditor& e)
                  {
                      if (e.finishPendingGestures())
                          e.processor.undoManager.redo();
                  }));
    list.addKey (juce::KeyPress ('['), "Previous preset",
                 run ([] (SkerrowDelayAudioProcessorEditor& e) { e.stepPreset (-1); }));
    list.addKey (juce::KeyPress (']'), "Next preset",
                 run ([] (SkerrowDelayAudioProcessorEditor& e) { e.stepPreset (1); }));
    constexpr const char* pages[] = { "MACHINE", "FILTER", "SPACE", "OUT" };
    // Page 0 answers to '1' and page 3 to '4'. The page number has to be captured, which run's
    // function pointer cannot do, so this lambda tests safe itself.
    for (int page = 0; page < 4; ++page)
        list.addKey (juce::KeyPress ('1' + page), juce::String ("Focused engine's page: ") + pages[page],
                     [safe, page]
                     {
                         if (safe != nullptr)
                             safe->showEnginePage (page);
                     });
    list.addKey (juce::KeyPress ('a'), "Toggle the A / B slot",
                 run ([] (SkerrowDelayAudioProcessorEditor& e) { e.toggleSlot(); }));
    list.addKey (juce::KeyPress ('b'), "Toggle bypass",
                 run ([] (SkerrowDelayAudioProcessorEditor& e) { e.toggleBypass(); }));
    text ("?", "Open this shortcut sheet");
    text ("ESC", "Close this sheet");
}

bool SkerrowDelayAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The pacer is woken for every key that arrives here, used or not. Returning false lets JUCE
    // offer the key to the parent component.
    framePacer.wake();
    return keys.keyPressed (key);
}

void SkerrowDelayAudioProcessorEditor::showShortcutSheet()
{
    // Must come before the loop, which looks for the sheet among the editor's direct children and
    // changes nothing if none is there.
    keys.showSheet();
    for (auto* child : getChildren())
        if (auto* sheet = dynamic_cast<vantor4::ui::ShortcutSheet*> (child))
        {
            sheet->setTitle ("Keyboard shortcuts");
            sheet->setDescription ("The plugin's shortcut and gesture guide");
            sheet->setTooltip ("KEYBOARD SHORTCUTS — gesture and key guide; Esc or click outside closes");
        }
}
