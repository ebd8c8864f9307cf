/*
 * Ids and wording for the menu section that lists saved presets. An entry's position is added to
 * the first id of a range, so one listing serves loading, renaming and deleting: with base 10000,
 * the entry at index 3 loads as 10103, is renamed as 10503 and deleted as 10903.
 */
#pragma once

// Item ids and texts of the "User" section of the preset menu. Ids are
// relative to the section's base; each range holds as many ids as a listing
// may hold entries.
namespace talvane::presets::menu
{
inline constexpr int kDefaultBase = 10000;
// Belongs to the disabled placeholder line, so no command answers to it.
inline constexpr int kNoPresets = 0;
inline constexpr int kSave = 1;
inline constexpr int kShowFolder = 2;
inline constexpr int kLoadFirst = 100;
// Each range ends where the next begins: load 100 to 499, rename 500 to 899, delete 900 to 1299.
// Raising kMaxEntries means moving these starts too.
inline constexpr int kRenameFirst = 500;
inline constexpr int kDeleteFirst = 900;
inline constexpr int kSectionSize = 1300; // base .. base + 1299
inline constexpr int kMaxEntries = 400;

inline constexpr const char* kSectionHeader = "User";
inline constexpr const char* kNoPresetsText = "No saved presets yet";
inline constexpr const char* kSaveText = "Save preset...";
inline constexpr const char* kShowFolderText = "Show preset folder";
inline constexpr const char* kRenameMenuText = "Rename preset";
inline constexpr const char* kDeleteMenuText = "Delete preset";

inline constexpr const char* kSaveTitle = "Save preset";
inline constexpr const char* kSaveMessage = "Name this preset:";
inline constexpr const char* kSaveButton = "Save";
inline constexpr const char* kReplaceTitle = "Replace preset?";
// Starts with a space because it is appended to the sentence of the name-taken status.
inline constexpr const char* kReplaceQuestion = " Replace it with the current settings?";
inline constexpr const char* kReplaceButton = "Replace";
inline constexpr const char* kRenameTitle = "Rename preset";
inline constexpr const char* kRenameMessage = "New name:";
inline constexpr const char* kRenameButton = "Rename";
inline constexpr const char* kDeleteTitle = "Delete preset?";
inline constexpr const char* kDeleteButton = "Delete";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kOkButton = "OK";

inline constexpr const char* kCouldNotSave = "Could not save preset";
inline constexpr const char* kCouldNotLoad = "Could not load preset";
inline constexpr const char* kCouldNotRename = "Could not rename preset";
inline constexpr const char* kCouldNotDelete = "Could not delete preset";

// Caps typing in the dialog only; validateName still decides whether a name is accepted.
inline constexpr int kNameFieldLimit = 64;
inline constexpr const char* kNameFieldId = "name";
inline constexpr const char* kPresetExtension = ".tqpreset";
} // namespace talvane::presets::menu
