#pragma once

#include <functional>
#include <string>

namespace talvane::detail
{
// Replaces the file at `file` (UTF-8 path) with exactly `bytes`, so that a
// reader never sees it half written and a failure keeps the old content.
// Creates missing folders. Never throws.
bool replaceFileAtomically (const std::string& file, const std::string& bytes);

// A file made beside a target for the replace. On destruction a still-set
// path is closed and deleted; clearing the path keeps the file.
struct SiblingFile
{
    SiblingFile() = default;
    SiblingFile (std::wstring p, int h) : path (std::move (p)), handle (h) {}
    SiblingFile (SiblingFile&& other) noexcept;
    SiblingFile& operator= (SiblingFile&& other) noexcept;
    SiblingFile (const SiblingFile&) = delete;
    SiblingFile& operator= (const SiblingFile&) = delete;
    ~SiblingFile();

    // Closes the handle; false when the close (with its flush) failed.
    bool close();

    std::wstring path;
    int handle = -1;

private:
    void release() noexcept;
};

// Creates "<target name><suffix>-<process id>-<counter>" exclusively beside
// the target; an empty path when no name could be created.
SiblingFile createUniqueSibling (const std::wstring& target, const char* suffix);

// Replaces the file-system calls of replaceFileAtomically, so tests can make
// renames fail and skip the waits. Pass nullptr to restore the real calls; the
// object must outlive its use.
struct ReplaceFileSeams
{
    std::function<bool (const std::wstring& from, const std::wstring& to, bool replaceExisting)> rename;
    std::function<void (int milliseconds)> sleep;
};
void setReplaceFileSeams (const ReplaceFileSeams* seams) noexcept;
} // namespace talvane::detail
