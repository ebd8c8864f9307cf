/*
 * Runs the toolbar's preset menu and save dialog. A menu pick becomes a factory preset, a user
 * preset load, a save prompt or a view of the folder. The menu, the dialog and the replace
 * question answer later, so their callbacks hold a SafePointer and do nothing once the toolbar is
 * gone. A save passes from promptSavePreset through finishSavePreset and savePreset to
 * writePreset. The preset name is held by the processor, and the button is refreshed from it after
 * a change.
 */
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/FactoryPresets.h"
#include "products/trennic/ui/Toolbar.h"
#include "products/trennic/ui/UserPresets.h"

namespace corla::ui
{
void Toolbar::refreshPresetButton()
{
    const auto name = processor.getPresetName();
    presetButton.setButtonText (name.isEmpty() ? juce::String ("Preset") : name);
}

void Toolbar::showPresetMenu()
{
    // The callback keeps its own copy of this list, so an item id still means the file the menu
    // showed if the folder changes while it is open.
    const auto files = listUserPresetFiles (presetFolder);
    juce::Component::SafePointer<Toolbar> safe (this);
    buildPresetMenu (processor.getPresetName(), files, presetFolder.isDirectory())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton).withDeletionCheck (*this),
                        [safe, files] (int result)
                        {
                            if (safe != nullptr)
                                safe->handlePresetMenuResult (result, files);
                        });
}

void Toolbar::handlePresetMenuResult (int r, const juce::Array<juce::File>& files)
{
    // JUCE reports 0 when the menu is dismissed without a pick.
    if (r <= 0)
        return;
    if (r == presetMenu::save)
        promptSavePreset();
    else if (r == presetMenu::showFolder)
        presetFolder.revealToUser();
    else if (r >= presetMenu::factoryBase && r < presetMenu::userBase)
    {
        // Id 103 gives index 3, since factory ids start at 100.
        const int i = r - presetMenu::factoryBase;
        if (i >= (int)factoryPresets().size())
            return;
        CorlaAudioProcessor::applyFactoryPreset (state, i);
        // The name is set before onStateReplaced, so the callback finds the new name in the
        // processor.
        processor.setPresetName (factoryPresets()[(size_t)i].name);
        refreshPresetButton();
        if (onStateReplaced)
            onStateReplaced();
    }
    else if (r - presetMenu::userBase < files.size())
        loadUserPreset (files[r - presetMenu::userBase]);
}

void Toolbar::loadUserPreset (const juce::File& file)
{
    // The qualified name is needed: inside this member, a plain loadUserPreset would find the
    // member itself. A refused file leaves the button as it was and sends no callback.
    if (!corla::ui::loadUserPreset (file, processor))
        return;
    refreshPresetButton();
    if (onStateReplaced)
        onStateReplaced();
}

void Toolbar::promptSavePreset()
{
    savePresetDialog = std::make_unique<juce::AlertWindow> (
        "Save preset", "Name this preset:", juce::MessageBoxIconType::NoIcon, this);
    savePresetDialog->addTextEditor ("name", processor.getPresetName());
    savePresetDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    savePresetDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::Component::SafePointer<Toolbar> safe (this);
    // The last argument, false, leaves ownership with savePresetDialog, so finishSavePreset can
    // still read the text field after the dialog is dismissed.
    savePresetDialog->enterModalState (true,
                                       juce::ModalCallbackFunction::create (
                                           [safe] (int result)
                                           {
                                               if (safe != nullptr)
                                                   safe->finishSavePreset (result);
                                           }),
                                       false);
}

void Toolbar::finishSavePreset (int result)
{
    if (savePresetDialog == nullptr)
        return;
    // Copied before the reset below destroys the text editor. The dialog is also gone before
    // savePreset can ask its own question.
    const auto name = savePresetDialog->getTextEditorContents ("name");
    savePresetDialog->exitModalState (0);
    savePresetDialog.reset();
    if (result == 1)
        savePreset (name);
}

// Returns false when the write waits for an answer and true when writePreset has run; a failed
// write is shown by writePreset, not by this result.
bool Toolbar::savePreset (const juce::String& name)
{
    // Another preset's file (the same name, or one that maps to the same file) is replaced only when confirmed.
    const auto target = userPresetFile (name, presetFolder);
    // A blank name skips the question and goes on to saveUserPreset, which refuses it with a
    // message.
    if (name.trim().isNotEmpty() && target.existsAsFile() && askToReplace)
    {
        juce::Component::SafePointer<Toolbar> safe (this);
        askToReplace ("\"" + readUserPresetName (target) + "\" is already saved as " + target.getFileName() +
                          ". Replace it?",
                      [safe, name] (bool replace)
                      {
                          if (safe != nullptr && replace)
                              safe->writePreset (name);
                      });
        return false;
    }
    writePreset (name);
    return true;
}

void Toolbar::writePreset (const juce::String& name)
{
    const auto result = saveUserPreset (name, state.copyState(), presetFolder);
    if (result.failed())
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Could not save preset")
                                          .withMessage (result.getErrorMessage())
                                          .withButton ("OK"),
                                      nullptr);
        // A failed save keeps the previous preset name on the button.
        return;
    }
    // Trimmed as in the saved file, so the menu can tick the new preset by comparing names.
    processor.setPresetName (name.trim());
    refreshPresetButton();
}
} // namespace corla::ui
