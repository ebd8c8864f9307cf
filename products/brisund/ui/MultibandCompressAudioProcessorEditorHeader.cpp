/*
 * Wires the header controls to the processor and maps preset box selections to factory programs.
 * Undo, redo, link and options share one click wrapper that ends open edits first, while the
 * preset box goes through the settle hook, which runs the same step. Selections pass to the
 * processor from selectionChanged, and showFactoryProgram moves the box the other way without
 * sending a change back.
 */
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/ui/EditorTexts.h"

using namespace mbcui;

// The preset box lists the factory programs (item id = program + 1); A, B and
// COPY come with it. UNDO, REDO, LINK ALL and the options button end every
// open edit before they act.
void MultibandCompressAudioProcessorEditor::setUpHeader()
{
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    presets.settle = [safe] { return safe != nullptr && safe->finishPendingGestures(); };

    auto& box = presets.presetBox;
    box.setTextWhenNothingSelected ("PRESETS");
    // A nameless program gets no item, yet later ids still follow the program index, so id - 1
    // stays valid across gaps.
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        if (const auto name = processor.getProgramName (program); name.isNotEmpty())
            box.addItem (name, program + 1);
    addAndMakeVisible (box);
    presets.syncDisplay();

    // Takes captureless lambdas as plain function pointers; the editor reaches them only through
    // the pointer checked at click time.
    const auto action = [safe] (void (*run) (MultibandCompressAudioProcessorEditor&))
    {
        return [safe, run]
        {
            if (safe != nullptr && safe->finishPendingGestures())
                run (*safe);
        };
    };
    undoButton.onClick = action ([] (MultibandCompressAudioProcessorEditor& e) { e.processor.undoManager.undo(); });
    redoButton.onClick = action ([] (MultibandCompressAudioProcessorEditor& e) { e.processor.undoManager.redo(); });
    // The click flips the toggle before onClick runs, so the handler reads the new state. If
    // pending edits refuse to finish, followProcessor later restores the button from linkAll.
    linkButton.setClickingTogglesState (true);
    linkButton.setToggleState (processor.linkAll.load(), juce::dontSendNotification);
    linkButton.onClick = action ([] (MultibandCompressAudioProcessorEditor& e)
                                 { e.processor.setLinkAll (e.linkButton.getToggleState()); });
    optionsButton.onClick = action ([] (MultibandCompressAudioProcessorEditor& e) { e.showOptionsMenu(); });

    for (auto* button : std::initializer_list<juce::Button*>{ &presets.slotA, &presets.slotB, &presets.copyButton,
                                                              &undoButton, &redoButton, &linkButton, &optionsButton })
        addAndMakeVisible (*button);

    box.setTooltip (texts::presetTip);
    presets.slotA.setTooltip (texts::slotATip);
    presets.slotB.setTooltip (texts::slotBTip);
    presets.copyButton.setTooltip (texts::copyTip);
    undoButton.setTooltip (texts::undoTip);
    redoButton.setTooltip (texts::redoTip);
    linkButton.setTooltip (texts::linkTip);
    optionsButton.setTooltip (texts::optionsTip);
}

// A shown factory preset shows its item ("Default" included); with none
// shown, the current program's item, or "PRESETS" while it is "Default".
void MultibandCompressAudioProcessorEditor::PresetControls::showFactoryProgram (int index, int current)
{
    // Out of range means no factory preset is shown: current 3 selects id 4, while current 0
    // selects id 0, JUCE's empty selection.
    if (index < 0 || index >= processor.getNumPrograms())
        presetBox.setSelectedId (current != 0 ? current + 1 : 0, juce::dontSendNotification);
    else
        presetBox.showPresetName (processor.getProgramName (index), index + 1, !(index == current && current != 0));
}

void MultibandCompressAudioProcessorEditor::PresetControls::selectionChanged()
{
    const int id = presetBox.getSelectedId();
    if (id < 1)
        return;

    // The hook is copied so it outlives its own call, and the owner is checked again because
    // ending edits can run code that closes the editor.
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    if (const auto hook = settle; hook && !hook())
        return;
    if (safeOwner == nullptr)
        return;

    // Set before the processor call, so whatever that call triggers already sees the new choice;
    // id 5 gives program 4.
    userPresetShown = false;
    shownProgram = id - 1;
    processor.setCurrentProgram (id - 1);
}
