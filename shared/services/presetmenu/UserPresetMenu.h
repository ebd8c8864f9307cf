#pragma once

#include "shared/services/presets/Adapter.h"
#include "shared/services/presets/Status.h"
#include "shared/services/presets/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvane::presets
{
// The editor-side half of the user preset service: lists the product's user
// presets, contributes the "User" section of the preset menu, runs the save,
// rename and delete dialogs and loads presets into the processor. Every
// failure is shown in an alert with the sentence of its Status.
class UserPresetMenu
{
public:
    UserPresetMenu (Adapter adapter, juce::Component* owner);
    ~UserPresetMenu();

    Adapter adapter;
    std::function<void (const juce::String& name)> onPresetLoaded;
    std::function<void()> onPresetsChanged;
    juce::Component* owner = nullptr;
    std::vector<Entry> entries;
    juce::String currentName;
    std::vector<juce::WeakReference<juce::Component>> openAlerts;
    std::shared_ptr<bool> alive;

    // Shows a dialog the menu built and reports how it ended. Empty: the
    // window enters the modal state without blocking, takes the keyboard
    // focus and deletes itself when dismissed. When set (tests, hosts without
    // a screen), it takes ownership of the window.
    std::function<void (juce::AlertWindow* window, std::function<void (int result)> onResult)> dialogLauncher;

    UserPresetStore makeStore() const;
    std::vector<juce::AudioProcessorParameterWithID*> collectParameters() const;
    Preset capturePreset (const std::string& name) const;

    Status savePreset (const juce::String& name, bool overwrite);
    void promptSave();
    Status loadEntry (const Entry& entry);
    Status applyPreset (const Preset& preset);
    void promptRename (Entry entry);
    void confirmDelete (Entry entry);
    void showPresetFolder();

    void syncCurrentName();
    void clearCurrentName();

    void addUserSection (juce::PopupMenu& menu);
    bool handleMenuResult (int result);

    // The section with any base, as the preset combo box builds it.
    void addUserSection (juce::PopupMenu& menu, int base);

    // Runs command r of the section (0 .. 1299 relative to its base); a
    // failed load is shown in an alert.
    void runCommand (int r);

    void askForName (const juce::String& title, const juce::String& message, const juce::String& initialText,
                     const juce::String& buttonText, std::function<void (const juce::String&)> onName);
    void askToConfirm (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                       std::function<void()> onConfirm);
    void showMessage (const juce::String& title, const std::string& message);
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message);

private:
    Status renamePreset (const Entry& entry, const juce::String& newName);
    Status deletePreset (const Entry& entry);
    void launch (juce::AlertWindow* window, std::function<void (int)> onResult);

    JUCE_DECLARE_NON_COPYABLE (UserPresetMenu)
};
} // namespace talvane::presets
