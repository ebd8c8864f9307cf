/*
 * Replaces a file's content by writing a synced temporary file beside it and renaming that over
 * the target. A refused rename is retried with growing waits; after that the old file is moved to
 * a reserved backup name, leaving the target name briefly absent, and is put back if the new file
 * still cannot take its place. SiblingFile owns each helper file and deletes whatever its path
 * names, so clearing the path is how the code gives a file up. Exceptions end here as an empty
 * holder or false.
 */
#include "shared/services/presets/AtomicFileReplace.h"

#include "shared/platform/Platform.h"
#include "shared/services/presets/PathText.h"

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace talvane::detail
{
namespace
{
// Six attempts have five waits between them, 15, 30, 60, 120 and 240 ms, so a stubborn target
// blocks the calling thread for about 465 ms before the backup route starts.
constexpr int kRenameAttempts = 6;
constexpr int kFirstWaitMs = 15;
constexpr int kMaxSiblingNames = 64;

// Shared by all threads of the process, so no two calls get the same number; the process id in the
// name keeps other processes apart.
std::atomic<std::uint64_t> siblingCounter{ 0 };
std::atomic<const ReplaceFileSeams*> seams{ nullptr };

juce::File toJuceFile (const std::wstring& path)
{
    const auto narrow = wideToUtf8 (path);
    return juce::File (juce::String::fromUTF8 (narrow.data(), static_cast<int> (narrow.size())));
}

void syncParentFolder (const std::wstring& path)
{
    platform::syncFolder (toJuceFile (path).getParentDirectory());
}

// The rename is flushed to disk before it returns, like a write-through move.
bool renameFile (const std::wstring& from, const std::wstring& to, bool replaceExisting)
{
    // An installed rename stands in for the folder sync too. A seam left empty falls back to the
    // platform call.
    if (const auto* s = seams.load(); s != nullptr && s->rename)
        return s->rename (from, to, replaceExisting);

    const auto source = toJuceFile (from), target = toJuceFile (to);
    const bool moved =
        replaceExisting ? platform::renameReplacing (source, target) : platform::renameNoReplace (source, target);
    if (moved)
        syncParentFolder (to);
    return moved;
}

void waitMilliseconds (int ms)
{
    if (const auto* s = seams.load(); s != nullptr && s->sleep)
        s->sleep (ms);
    else
        platform::sleepMilliseconds (ms);
}

bool replaceFile (const std::string& file, const std::string& bytes)
{
    std::wstring target;
    if (file.empty() || !presets::detail::toWidePath (file, target))
        return false;

    const auto targetPath = toFileSystemPath (target);
    std::error_code ec;
    if (fs::is_directory (fs::symlink_status (targetPath, ec)))
        return false;

    // A folder that really is missing makes the create below fail.
    fs::create_directories (targetPath.parent_path(), ec);

    auto temp = createUniqueSibling (target, ".tmp");
    if (temp.path.empty())
        return false;

    // Data reaches the device before the rename can expose it.
    const bool written = platform::writeSyncAndClose (temp.handle, bytes.data(), bytes.size());
    // The write call has closed the descriptor, so it is forgotten here to keep the holder from
    // closing it again. The path stays set, and a failed write therefore still removes the
    // temporary file.
    temp.handle = -1;
    if (!written)
        return false;

    for (int attempt = 0; attempt < kRenameAttempts; ++attempt)
    {
        if (renameFile (temp.path, target, true))
        {
            // The temporary name has become the target; clearing it leaves the destructor nothing
            // to delete.
            temp.path.clear();
            return true;
        }
        if (attempt + 1 < kRenameAttempts)
            waitMilliseconds (kFirstWaitMs << attempt);
    }

    // The target keeps refusing: move it aside first. The backup only
    // reserves a unique name here.
    auto backup = createUniqueSibling (target, ".bak");
    if (backup.path.empty() || !backup.close())
        return false;

    // The reserved backup already exists as an empty file, so this rename has to be allowed to
    // replace it.
    if (!renameFile (target, backup.path, true))
        return false;

    if (renameFile (temp.path, target, true))
    {
        temp.path.clear();
        return true; // the backup, now the old content, goes with its holder
    }

    // Put the old content back; if even that fails it stays in the backup.
    renameFile (backup.path, target, false);
    // Without this the holder would delete the backup, which is the only copy of the old content
    // if the rename above failed.
    backup.path.clear();
    return false;
}
} // namespace

// The source is emptied so that only one holder closes the descriptor and deletes the file.
SiblingFile::SiblingFile (SiblingFile&& other) noexcept : path (std::move (other.path)), handle (other.handle)
{
    other.path.clear();
    other.handle = -1;
}

SiblingFile& SiblingFile::operator= (SiblingFile&& other) noexcept
{
    if (this != &other)
    {
        release();
        path = std::move (other.path);
        handle = other.handle;
        other.path.clear();
        other.handle = -1;
    }
    return *this;
}

SiblingFile::~SiblingFile()
{
    release();
}

bool SiblingFile::close()
{
    if (handle < 0)
        return true;
    const bool ok = platform::writeSyncAndClose (handle, nullptr, 0);
    // Forgotten even when the close reports an error, so a second call does nothing and returns
    // true.
    handle = -1;
    return ok;
}

void SiblingFile::release() noexcept
{
    close();
    if (!path.empty())
    {
        std::error_code ec;
        fs::remove (toFileSystemPath (path), ec);
        path.clear();
    }
}

// For "Pad.tqpreset", suffix ".tmp", process 812 and counter 3 the name is
// "Pad.tqpreset.tmp-812-3". Staying in the target's folder keeps the later rename within one
// directory. On failure the returned holder has an empty path, which callers must test.
SiblingFile createUniqueSibling (const std::wstring& target, const char* suffix)
{
    try
    {
        const auto slash = target.rfind (L'/');
        const auto folder = slash == std::wstring::npos ? std::wstring() : target.substr (0, slash + 1);
        const auto name = wideToUtf8 (target.substr (slash == std::wstring::npos ? 0 : slash + 1));
        if (name.empty())
            return {};

        const auto pid = std::to_string (platform::currentProcessId());

        for (int tries = 0; tries < kMaxSiblingNames; ++tries)
        {
            const auto number = siblingCounter.fetch_add (1);
            std::wstring wideName;
            if (!utf8ToWide (name + suffix + "-" + pid + "-" + std::to_string (number), wideName))
                return {};

            const auto path = folder + wideName;
            const int fd = platform::createExclusive (toJuceFile (path));
            if (fd >= 0)
                return SiblingFile (path, fd);

            std::error_code ec;
            if (!fs::exists (fs::symlink_status (toFileSystemPath (path), ec)))
                return {}; // refused for a reason other than the name being taken
        }
    }
    catch (...)
    {
    }
    return {};
}

bool replaceFileAtomically (const std::string& file, const std::string& bytes)
{
    try
    {
        return replaceFile (file, bytes);
    }
    catch (...)
    {
        return false;
    }
}

void setReplaceFileSeams (const ReplaceFileSeams* s) noexcept
{
    seams.store (s);
}
} // namespace talvane::detail
