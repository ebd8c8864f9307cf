/*
 * Runs the user section of the preset menu, from the listing to the chosen command. addUserSection
 * keeps the listing in entries and derives item ids from positions; runCommand turns an id back
 * into a position, so entries must stay unchanged between building the menu and handling its
 * result. Loading acts at once, while saving, renaming and deleting wait for a dialog whose
 * callback does the file work. Those four operations each build a fresh store from the adapter and
 * return a Status, which the callers turn into an alert when it is a failure.
 */
#include "shared/services/presetmenu/UserPresetMenu.h"

#include "shared/services/presetmenu/ExactNormalised.h"
#include "shared/services/presetmenu/PresetMenuConstants.h"
#include "shared/services/presetmenu/PresetMenuItems.h"
#include "shared/services/presets/AtomicFileReplace.h"
#include "shared/services/presets/PathText.h"
#include "shared/services/presets/PresetMessages.h"
#include "shared/services/presets/PresetTextFormat.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace talvane::presets
{
namespace
{
std::string toUtf8 (const juce::String& s)
{
    return s.toStdString();
}

// promptSave looks for the nameTaken code to offer a replacement. The message quotes the stored
// name, which may differ in letter case from the one typed.
Status nameTakenStatus (const std::string& storedName)
{
    return Status::failure (nameTaken, std::string (messages::nameTakenStart) + storedName + messages::nameTakenEnd);
}
// Removes `old` unless it is the very file `kept` (same name, or the same
// file reached through another spelling). Failures are ignored.
void removeIfDistinct (const std::filesystem::path& old, const std::filesystem::path& kept)
{
    // On a file system that ignores letter case, two spellings can reach one file, and removing
    // the old spelling would delete what was just written. If the comparison itself fails, ec is
    // set and the old file is kept.
    std::error_code ec;
    if (old == kept || std::filesystem::equivalent (old, kept, ec) || ec)
        return;
    std::filesystem::remove (old, ec);
}
} // namespace

// Dialog callbacks hold their own copy of the alive pointer, so they can still read the flag after
// this object is gone. The current name starts from the shared cell, or empty without one.
UserPresetMenu::UserPresetMenu (Adapter adapterIn, juce::Component* ownerIn)
    : adapter (std::move (adapterIn)), owner (ownerIn), alive (std::make_shared<bool> (true))
{
    syncCurrentName();
}

UserPresetMenu::~UserPresetMenu()
{
    // Turned off before the alerts are dismissed, so no dialog callback
    // reaches this menu once it is being destroyed.
    *alive = false;
    // Windows that were already deleted read as null and are skipped. The others end with 0, the
    // same result as Cancel.
    for (auto& ref : openAlerts)
        if (auto* window = ref.get())
            window->exitModalState (0);
}

UserPresetStore UserPresetMenu::makeStore() const
{
    UserPresetStore store;
    store.product = adapter.productCode;
    store.folders =
        adapter.extraFolders.empty() ? defaultUserPresetFolders (adapter.productName) : adapter.extraFolders;
    return store;
}

// Capturing and applying both use this list, so a parameter left out here is neither written to a
// preset nor changed by a load. The pointers belong to the processor and come in its own parameter
// order.
std::vector<juce::AudioProcessorParameterWithID*> UserPresetMenu::collectParameters() const
{
    std::vector<juce::AudioProcessorParameterWithID*> result;
    if (adapter.processor == nullptr)
        return result;

    auto* bypass = adapter.processor->getBypassParameter();
    for (auto* p : adapter.processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        if (withId == nullptr || p == bypass)
            continue;

        const auto id = toUtf8 (withId->paramID);
        if (std::find (adapter.excludedIds.begin(), adapter.excludedIds.end(), id) != adapter.excludedIds.end())
            continue;
        if (!detail::isValidParamId (id))
            continue;

        result.push_back (withId);
    }
    return result;
}

// Stores normalised values as getValue returns them. captureExtras runs last, so it sees the
// filled preset and may add to it or alter it.
Preset UserPresetMenu::capturePreset (const std::string& name) const
{
    Preset preset;
    preset.product = adapter.productCode;
    preset.name = name;
    for (auto* p : collectParameters())
        preset.params.push_back ({ toUtf8 (p->paramID), p->getValue() });
    if (adapter.captureExtras)
        adapter.captureExtras (preset);
    return preset;
}

// Name and content are checked before any folder is written to, so a refused preset leaves the
// disk as it was. The current name and the change callback follow only after a successful write.
Status UserPresetMenu::savePreset (const juce::String& name, bool overwrite)
{
    const auto store = makeStore();
    auto preset = capturePreset (toUtf8 (name));

    // captureExtras receives the preset by mutable reference, so the product code may no longer be
    // the one set at the start.
    if (preset.product != store.product)
        return Status::failure (wrongProduct, messages::wrongProduct);

    std::string trimmed;
    if (auto s = validateName (preset.name, trimmed); !s.isOk())
        return s;
    preset.name = trimmed;

    std::string text;
    if (auto s = serializePreset (preset, text); !s.isOk())
        return s;

    if (store.folders.empty())
        return Status::failure (noFolder, messages::noFolder);

    Entry existing;
    // Looked up even when overwriting, because the entry found here is needed for the clean-up
    // after the write.
    const bool exists = store.find (trimmed, existing);
    if (!overwrite && exists)
        return nameTakenStatus (existing.name);

    const auto fileName = safeFileName (trimmed) + menu::kPresetExtension;
    std::wstring written;
    // Folders are tried in order and the first that accepts the file ends the search. With two
    // folders and the first one read-only, the preset lands in the second; only when none accepts
    // it does written stay empty.
    for (const auto& folder : store.folders)
    {
        std::wstring wideFolder, target;
        if (!talvane::detail::utf8ToWide (folder, wideFolder) ||
            !talvane::detail::childPathUtf8 (wideFolder, fileName, target))
            continue;
        if (talvane::detail::replaceFileAtomically (talvane::detail::wideToUtf8 (target), text))
        {
            written = target;
            break;
        }
    }

    if (written.empty())
        return Status::failure (writeFailed, messages::writeFailed);

    // Replacing a preset whose file name differs only in letter case: this
    // file system keeps both names apart, so the old file goes, leaving one.
    if (exists)
    {
        std::wstring existingPath;
        if (store.checkEntryFile (existing.file, existingPath))
        {
            const auto oldFile = talvane::detail::toFileSystemPath (existingPath);
            const auto newFile = talvane::detail::toFileSystemPath (written);
            // Only the folder just written to is tidied. An entry of that name found in another
            // folder stays there.
            if (oldFile.parent_path() == newFile.parent_path())
                removeIfDistinct (oldFile, newFile);
        }
    }

    currentName = fromUtf8 (trimmed);
    if (onPresetsChanged)
        onPresetsChanged();
    return Status::success();
}

// The first attempt never overwrites; a taken name leads to a second dialog, and only its
// confirmation saves with overwrite on. The settings are captured inside savePreset, so what is
// stored is the state when the button is pressed, not when the dialog opened, and a confirmed
// replacement captures them again.
void UserPresetMenu::promptSave()
{
    askForName (menu::kSaveTitle, menu::kSaveMessage, currentName, menu::kSaveButton,
                [this] (const juce::String& text)
                {
                    const auto s = savePreset (text, false);
                    if (s.isOk())
                        return;

                    if (s.code == nameTaken)
                    {
                        askToConfirm (menu::kReplaceTitle, fromUtf8 (s.message + menu::kReplaceQuestion),
                                      menu::kReplaceButton,
                                      [this, text]
                                      {
                                          const auto s2 = savePreset (text, true);
                                          if (!s2.isOk())
                                              showMessage (menu::kCouldNotSave, s2.message);
                                      });
                        return;
                    }

                    showMessage (menu::kCouldNotSave, s.message);
                });
}

// The displayed name comes from the file's content, not from the listing. It reaches the shared
// cell before onPresetLoaded runs, so a listener reading either one sees the new name. A failure
// leaves both as they were.
Status UserPresetMenu::loadEntry (const Entry& entry)
{
    const auto store = makeStore();
    Preset preset;
    if (auto s = readPresetFile (store, entry.file, preset); !s.isOk())
        return s;
    if (auto s = applyPreset (preset); !s.isOk())
        return s;

    currentName = fromUtf8 (preset.name);
    if (adapter.shownPreset != nullptr)
        adapter.shownPreset->set (currentName);
    if (onPresetLoaded)
        onPresetLoaded (currentName);
    return Status::success();
}

// Both refusals come before beforeLoad, so once that hook has run, afterLoad follows on the normal
// path and no parameter has changed on a refused one. The extras are applied after the parameters
// and before afterLoad.
Status UserPresetMenu::applyPreset (const Preset& preset)
{
    if (preset.product != adapter.productCode)
        return Status::failure (wrongProduct, messages::wrongProduct);

    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
        return Status::failure (notOnMessageThread, messages::notOnMessageThread);

    if (adapter.beforeLoad)
        adapter.beforeLoad();

    std::unordered_map<std::string, float> saved;
    saved.reserve (preset.params.size());
    for (const auto& pv : preset.params)
        saved.emplace (pv.id, pv.value); // the first value of an ID wins

    // The loop goes over the processor's parameters, not the preset's, so stored ids without a
    // matching parameter are ignored. A parameter missing from the preset returns to its default,
    // which keeps the result independent of the sound loaded before; only those named by
    // keepCurrentValue are left alone.
    for (auto* p : collectParameters())
    {
        const auto id = toUtf8 (p->paramID);
        if (adapter.keepCurrentValue && adapter.keepCurrentValue (id))
            continue;

        const auto found = saved.find (id);
        float v = found != saved.end() ? found->second : p->getDefaultValue();
        // A stored value outside the normalised range is pulled to its nearest end, so 1.7 becomes
        // 1.0 before it reaches the parameter.
        v = juce::jlimit (0.0f, 1.0f, v);
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            v = exactNormalised (*ranged, v);
        p->setValueNotifyingHost (v);
    }

    if (adapter.applyExtras)
        adapter.applyExtras (preset);
    if (adapter.afterLoad)
        adapter.afterLoad();
    return Status::success();
}

// The entry is taken by value and copied into the callback, because the dialog outlives the menu
// and entries may be rebuilt while it is open.
void UserPresetMenu::promptRename (Entry entry)
{
    askForName (menu::kRenameTitle, menu::kRenameMessage, fromUtf8 (entry.name), menu::kRenameButton,
                [this, entry] (const juce::String& text)
                {
                    const auto s = renamePreset (entry, text);
                    if (!s.isOk())
                        showMessage (menu::kCouldNotRename, s.message);
                });
}

// The name lives inside the file as well as in the file name, so renaming reads the preset, writes
// it again under the new name and then removes the old file. Any failure up to and including the
// write returns before the removal.
Status UserPresetMenu::renamePreset (const Entry& entry, const juce::String& newName)
{
    const auto store = makeStore();

    Preset preset;
    if (auto s = readPresetFile (store, entry.file, preset); !s.isOk())
        return s;

    std::string trimmed;
    if (auto s = validateName (toUtf8 (newName), trimmed); !s.isOk())
        return s;

    std::wstring path;
    if (!store.checkEntryFile (entry.file, path))
        return Status::failure (notInStore, messages::notInStore);

    const auto oldPath = talvane::detail::toFileSystemPath (path);
    const auto newFile = safeFileName (trimmed) + menu::kPresetExtension;
    // When only ASCII letter case differs, as from "Pad" to "PAD", the preset found under the new
    // name may be the very one being renamed, so the name-taken check is skipped.
    const bool same = detail::equalsIgnoringAsciiCase (newFile, oldPath.filename().string());

    Entry existing;
    if (!same && store.find (trimmed, existing))
        return nameTakenStatus (existing.name);

    preset.name = trimmed;
    std::string text;
    if (auto s = serializePreset (preset, text); !s.isOk())
        return s;

    // The new file goes beside the old one, whereas savePreset tries the store's folders from the
    // first.
    std::wstring folder, target;
    if (!talvane::detail::utf8ToWide (oldPath.parent_path().string(), folder) ||
        !talvane::detail::childPathUtf8 (folder, newFile, target))
        return Status::failure (invalidName, messages::notAFileName);

    if (!talvane::detail::replaceFileAtomically (talvane::detail::wideToUtf8 (target), text))
        return Status::failure (writeFailed, messages::renameFailed);

    // A case-only rename is one file elsewhere; here the old name is a second
    // file and goes too. A failure to remove it is ignored.
    removeIfDistinct (oldPath, talvane::detail::toFileSystemPath (target));

    const auto newName16 = fromUtf8 (trimmed);
    // Only the renamed preset's own name is followed. The cell is compared separately because it
    // may show another preset than currentName, and sameName is false for an empty name, so
    // nothing changes when no preset is shown.
    if (sameName (entry.name, currentName))
        currentName = newName16;
    if (adapter.shownPreset != nullptr && sameName (entry.name, adapter.shownPreset->get().userName))
        adapter.shownPreset->set (newName16);
    if (onPresetsChanged)
        onPresetsChanged();
    return Status::success();
}

void UserPresetMenu::confirmDelete (Entry entry)
{
    const auto question = juce::String ("Delete \"") + fromUtf8 (entry.name) + "\"? This cannot be undone.";
    askToConfirm (menu::kDeleteTitle, question, menu::kDeleteButton,
                  [this, entry]
                  {
                      const auto s = deletePreset (entry);
                      if (!s.isOk())
                          showMessage (menu::kCouldNotDelete, s.message);
                  });
}

// Deletes the file first and clears the displayed names afterwards, so a failed deletion leaves
// the display alone. The parameters keep their values.
Status UserPresetMenu::deletePreset (const Entry& entry)
{
    const auto store = makeStore();
    std::wstring path;
    if (!store.checkEntryFile (entry.file, path))
        return Status::failure (notInStore, messages::notInStore);

    std::error_code ec;
    const bool removed = std::filesystem::remove (talvane::detail::toFileSystemPath (path), ec);
    // remove returns false without setting an error when the file does not exist, so both are
    // tested; a file that has already gone is reported as a failure.
    if (!removed || ec)
        return Status::failure (writeFailed, messages::deleteFailed);

    if (sameName (entry.name, currentName))
        currentName = {};
    if (adapter.shownPreset != nullptr && sameName (entry.name, adapter.shownPreset->get().userName))
        adapter.shownPreset->clear();
    if (onPresetsChanged)
        onPresetsChanged();
    return Status::success();
}

void UserPresetMenu::showPresetFolder()
{
    const auto folder = makeStore().folderToShow();
    if (folder.empty())
        return;

    const juce::File dir (fromUtf8 (folder));
    // The folder may not exist before the first save. The second test, not the return value of
    // createDirectory, decides whether there is something to reveal.
    if (!dir.isDirectory())
        dir.createDirectory();
    if (dir.isDirectory())
        dir.revealToUser();
}

void UserPresetMenu::syncCurrentName()
{
    currentName = adapter.shownPreset != nullptr ? adapter.shownPreset->get().userName : juce::String();
}

// Clears the shared cell as well, since syncCurrentName would otherwise bring the old name back.
void UserPresetMenu::clearCurrentName()
{
    currentName = {};
    if (adapter.shownPreset != nullptr)
        adapter.shownPreset->clear();
}

void UserPresetMenu::addUserSection (juce::PopupMenu& menu)
{
    addUserSection (menu, menu::kDefaultBase);
}

// Replaces entries with a fresh listing, which makes ids from an earlier menu refer to whatever
// now sits at the same position. With base 10000, the entry at index 2 gets 10102 for loading,
// 10502 for renaming and 10902 for deleting.
void UserPresetMenu::addUserSection (juce::PopupMenu& m, int base)
{
    entries = limitEntries (makeStore().list());

    m.addSeparator();
    m.addSectionHeader (menu::kSectionHeader);

    if (entries.empty())
        m.addItem (base + menu::kNoPresets, menu::kNoPresetsText, false, false);

    for (size_t i = 0; i < entries.size(); ++i)
        m.addItem (base + menu::kLoadFirst + (int)i, fromUtf8 (entries[i].name), true,
                   sameName (entries[i].name, currentName));

    m.addSeparator();
    m.addItem (base + menu::kSave, menu::kSaveText, true, false);

    const bool any = !entries.empty();
    m.addSubMenu (menu::kRenameMenuText, addEntryItems (entries, base + menu::kRenameFirst, true), any);
    m.addSubMenu (menu::kDeleteMenuText, addEntryItems (entries, base + menu::kDeleteFirst, true), any);
    m.addItem (base + menu::kShowFolder, menu::kShowFolderText, true, false);
}

// Returns whether the id lies in the section, not whether the command succeeded. A dismissed menu
// gives 0, hence r = -10000 and false; 11299 is the last id accepted. The default base is assumed,
// so for a section built on another base the caller subtracts that base and uses runCommand.
bool UserPresetMenu::handleMenuResult (int result)
{
    const int r = result - menu::kDefaultBase;
    if (r < 0 || r >= menu::kSectionSize)
        return false;
    runCommand (r);
    return true;
}

// Ids that belong to no command, such as 0 or 50, fall through without effect. So does an id past
// the listing: r = 105 with three entries asks for index 5 and entryAt returns null.
void UserPresetMenu::runCommand (int r)
{
    auto entryAt = [this] (int index) -> const Entry*
    { return index >= 0 && (size_t)index < entries.size() ? &entries[(size_t)index] : nullptr; };

    if (r == menu::kSave)
    {
        promptSave();
    }
    else if (r == menu::kShowFolder)
    {
        showPresetFolder();
    }
    else if (r >= menu::kLoadFirst && r < menu::kRenameFirst)
    {
        if (const auto* e = entryAt (r - menu::kLoadFirst))
        {
            // Copied because loading calls hooks and onPresetLoaded; if one of them rebuilt the
            // menu, a pointer into entries would dangle.
            const auto entry = *e;
            const auto s = loadEntry (entry);
            if (!s.isOk())
                showMessage (menu::kCouldNotLoad, s.message);
        }
    }
    else if (r >= menu::kRenameFirst && r < menu::kDeleteFirst)
    {
        if (const auto* e = entryAt (r - menu::kRenameFirst))
            promptRename (*e);
    }
    else if (r >= menu::kDeleteFirst && r < menu::kSectionSize)
    {
        if (const auto* e = entryAt (r - menu::kDeleteFirst))
            confirmDelete (*e);
    }
}

// The caller must hand the returned window to launch, which settles who deletes it; openAlerts
// holds only weak references.
juce::AlertWindow* UserPresetMenu::createAlertWindow (const juce::String& title, const juce::String& message)
{
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, owner);

    // The owner's look-and-feel, or the first one set on a parent (which is
    // what getLookAndFeel finds), else the default one.
    auto& lookAndFeel = owner != nullptr ? owner->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    // The alert is a window of its own and not a child of the owner, so it would not inherit the
    // owner's look-and-feel.
    if (&window->getLookAndFeel() != &lookAndFeel)
        window->setLookAndFeel (&lookAndFeel);

    // References to closed alerts are dropped each time a new one is made, so the list does not
    // grow with every dialog.
    openAlerts.erase (std::remove_if (openAlerts.begin(), openAlerts.end(),
                                      [] (const juce::WeakReference<juce::Component>& r)
                                      { return r.get() == nullptr; }),
                      openAlerts.end());
    openAlerts.emplace_back (window);
    return window;
}

void UserPresetMenu::launch (juce::AlertWindow* window, std::function<void (int)> onResult)
{
    if (dialogLauncher)
    {
        dialogLauncher (window, std::move (onResult));
        return;
    }

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [onResult = std::move (onResult)] (int result)
                                 {
                                     // showMessage passes an empty function, and calling one would
                                     // throw.
                                     if (onResult)
                                         onResult (result);
                                 }),
                             true);
}

// The confirming button ends the dialog with 1, Cancel and Escape with 0. onName may use this menu
// freely, because the alive flag is tested before it is called.
void UserPresetMenu::askForName (const juce::String& title, const juce::String& message,
                                 const juce::String& initialText, const juce::String& buttonText,
                                 std::function<void (const juce::String&)> onName)
{
    auto* window = createAlertWindow (title, message);
    window->addTextEditor (menu::kNameFieldId, initialText, {}, false);
    if (auto* editor = window->getTextEditor (menu::kNameFieldId))
        editor->setInputRestrictions (menu::kNameFieldLimit);
    window->addButton (buttonText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (menu::kCancelButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The name is read only when the dialog ends, so the callback needs the window again; this
    // pointer turns null if the window has been deleted by then.
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    launch (window,
            [flag = alive, safeWindow, onName = std::move (onName)] (int result)
            {
                if (result != 1 || !*flag || safeWindow == nullptr || !onName)
                    return;
                auto* editor = safeWindow->getTextEditor (menu::kNameFieldId);
                onName (editor != nullptr ? editor->getText() : juce::String());
            });
}

void UserPresetMenu::askToConfirm (const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, std::function<void()> onConfirm)
{
    auto* window = createAlertWindow (title, message);
    window->addButton (buttonText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (menu::kCancelButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Needs no pointer to the window, as the result alone decides. The flag is tested before
    // onConfirm, whose callers capture this menu.
    launch (window,
            [flag = alive, onConfirm = std::move (onConfirm)] (int result)
            {
                if (result == 1 && *flag && onConfirm)
                    onConfirm();
            });
}

void UserPresetMenu::showMessage (const juce::String& title, const std::string& message)
{
    auto* window = createAlertWindow (title, fromUtf8 (message));
    window->addButton (menu::kOkButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
    launch (window, {});
}
} // namespace talvane::presets
