/*
 * Stores the patch under the typed name and chosen type and reports the outcome in the status
 * note. After a successful save it rebuilds the catalogue and resets the filters to show the
 * user's sounds.
 */
#include "products/vesk/ui/library/LibraryView.h"

#include "products/vesk/library/UserPresets.h"

// Saving the patch as a user sound from the save row.

namespace vesk::ui::library
{
void LibraryView::saveCurrent()
{
    // Tested after the claim, the save and the hook, so that if one of them deletes the view, no
    // member is touched afterwards.
    juce::WeakReference<LibraryView> self (this);
    if (!claimInteraction (*this) || self == nullptr)
        return;
    const auto& types = vesk::library::soundTypes();
    const auto type = types[juce::jlimit (0, types.size() - 1, saveType)];
    const auto result = vesk::library::saveUserPreset (processor, nameField.getText().trim(), type);
    if (self == nullptr)
        return;
    statusIsError = !result.saved;
    statusNote = result.message;
    if (result.saved)
    {
        catalogue.rebuild();
        nameField.clear();
        // Passing false sends no text-change message, so the list is rebuilt below, once all the
        // filters are set.
        searchField.setText ({}, false);
        selectedTags.clear();
        typeFilter.clear();
        packFilter = "Your sounds";
        shelf = allShelf;
        rebuild (true);
        if (auto hook = onSoundChanged)
            hook();
        if (self == nullptr)
            return;
    }
    repaint();
}
} // namespace vesk::ui::library
