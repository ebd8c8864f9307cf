#pragma once

#include <filesystem>
#include <string>

// Text and path conversions shared by the preset store and the atomic replace.
// A wide path holds one code point per wchar_t on this platform (UTF-32); the
// strict conversion is what keeps non-UTF-8 names out of the store.
namespace talvane::detail
{
// Strict; false with `out` empty when the text is not valid UTF-8.
bool utf8ToWide (const std::string& text, std::wstring& out);

// Strict; empty when the text holds an unpaired surrogate or an invalid value.
std::string wideToUtf8 (const std::wstring& text);

// Joins a file name to a folder with one separator; false when the name does
// not convert.
bool childPathUtf8 (const std::wstring& folder, const std::string& fileName, std::wstring& out);

// An environment variable in UTF-8; empty when unset, empty or not valid UTF-8.
std::string getEnvironmentUtf8 (const char* name);

// The file-system path of a wide path (empty when it does not convert).
std::filesystem::path toFileSystemPath (const std::wstring& path);

// True when the path, links not followed, is a regular file.
bool isPlainFile (const std::wstring& path) noexcept;
} // namespace talvane::detail

namespace talvane::presets::detail
{
bool toWidePath (const std::string& path, std::wstring& out);
} // namespace talvane::presets::detail
