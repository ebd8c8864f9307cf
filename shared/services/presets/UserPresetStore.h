#pragma once

#include "shared/services/presets/Preset.h"
#include "shared/services/presets/Status.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvane::presets
{
// One listed preset: the name stored in the file and the file's full path (UTF-8).
struct Entry
{
    std::string name;
    std::string file;
};

inline constexpr std::size_t kMaxEntriesExaminedPerFolder = 2000;
inline constexpr std::size_t kMaxListedEntries = 1000;
inline constexpr std::size_t kFileHeadBytes = 4096;
inline constexpr std::size_t kMaxSafeFileNameBytes = 96;
inline constexpr std::size_t kMaxSubFolderBytes = 120;

// The user presets of one product in one or more folders. Made on demand,
// caches nothing. The file system here tells letter case apart; names whose
// file names differ only in ASCII letter case count as the same preset.
struct UserPresetStore
{
    std::string product;              // the plug-in code a file's "product" line must equal
    std::vector<std::string> folders; // absolute UTF-8 paths in search order

    // The product's presets, de-duplicated by name ignoring ASCII case and sorted.
    std::vector<Entry> list() const;

    // True when a plain file for that name exists in one of the folders. The
    // entry holds the path of the file actually found, which may differ from
    // safeFileName in letter case.
    bool find (const std::string& name, Entry& out) const;

    // True when `file` is a plain preset file directly inside one of the folders.
    bool checkEntryFile (const std::string& file, std::wstring& path) const;

    // The folder to reveal: the first that is a real directory, else the first.
    std::string folderToShow() const;
};

// Zero or one folder: "<app data>/Talvane Audio/Presets/<subFolder>".
std::vector<std::string> defaultUserPresetFolders (const std::string& subFolder);

bool entryNameLess (const Entry& a, const Entry& b);

Status readPresetFile (const UserPresetStore& store, const std::string& file, Preset& out);

// The file-name stem for a preset name, at most 96 bytes, without ".tqpreset".
std::string safeFileName (const std::string& name);

bool hasPresetExtension (const std::string& fileName);

// The first 4096 bytes of a plain file; true when at least one byte was read.
bool readFileHead (const std::wstring& path, std::string& out);

namespace detail
{
// The plain file in `folder` whose name is `fileName`, or failing that
// whose name equals it ignoring ASCII case (the smallest such name when
// several do). Links and other non-regular entries never match.
bool findFileIgnoringCase (const std::wstring& folder, const std::string& fileName, std::wstring& out);

// Byte-wise equality with ASCII letters compared case-blind.
bool equalsIgnoringAsciiCase (std::string_view a, std::string_view b) noexcept;
} // namespace detail
} // namespace talvane::presets
