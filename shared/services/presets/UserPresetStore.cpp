/*
 * Turns preset names into file names, and lists, finds and loads the preset files of one product.
 * A lookup goes from the name through safeFileName to a path, trying the exact file name before a
 * folder scan that ignores ASCII letter case. Listing walks the folders in order and reads only
 * the head of a candidate file to learn its product and name. Loading starts from a path instead,
 * and opens it only after checkEntryFile has matched it to one of the store's folders.
 */
#include "shared/services/presets/UserPresetStore.h"

#include "shared/platform/Platform.h"
#include "shared/services/presets/PathText.h"
#include "shared/services/presets/PresetFormatLimits.h"
#include "shared/services/presets/PresetMessages.h"
#include "shared/services/presets/PresetTextFormat.h"
#include "shared/services/presets/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_set>

namespace fs = std::filesystem;

namespace talvane::presets
{
namespace
{
// Independent of the locale. Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 characters
// stay intact.
char asciiLower (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
}

std::string asciiLowerCopy (std::string_view s)
{
    std::string out (s);
    for (auto& c : out)
        c = asciiLower (c);
    return out;
}

// Unsigned byte order, a prefix first.
int compareBytes (std::string_view a, std::string_view b) noexcept
{
    const auto n = std::min (a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        // As plain char, which is signed on many platforms, the bytes of "é" (0xc3 0xa9) would
        // sort before "a"; as unsigned bytes they sort after it.
        const auto x = static_cast<unsigned char> (a[i]), y = static_cast<unsigned char> (b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void trimTrailingDotsAndBlanks (std::string& s)
{
    while (!s.empty() && (s.back() == '.' || s.back() == ' '))
        s.pop_back();
}

// Windows ties these names to devices whatever follows the first dot, so "Con.old" counts just as
// "con" does.
bool isReservedDeviceName (const std::string& stem)
{
    const auto base = asciiLowerCopy (std::string_view (stem).substr (0, stem.find ('.')));
    if (base == "con" || base == "prn" || base == "aux" || base == "nul")
        return true;
    // A bare "com" or "lpt" is an ordinary name; only a matching suffix makes it a device.
    if (base.size() < 4 || (base.compare (0, 3, "com") != 0 && base.compare (0, 3, "lpt") != 0))
        return false;
    const auto suffix = std::string_view (base).substr (3);
    return (suffix.size() == 1 && suffix[0] >= '0' && suffix[0] <= '9') || suffix == "\xc2\xb9" ||
           suffix == "\xc2\xb2" || suffix == "\xc2\xb3";
}

// Separators unified, "." parts and doubled separators dropped, one
// trailing separator; ".." is left as it is.
std::string normaliseFolder (const std::string& folder)
{
    // "/a//./b" and "/a/b/" both come out as "/a/b/", so two spellings of one folder can be
    // compared as plain strings. An empty input stays empty.
    std::string out = (!folder.empty() && folder.front() == '/') ? "/" : "";
    std::size_t start = 0;
    while (start <= folder.size())
    {
        auto end = folder.find ('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const auto part = std::string_view (folder).substr (start, end - start);
        if (!part.empty() && part != ".")
        {
            out += part;
            out += '/';
        }
        start = end + 1;
    }
    return out;
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser
{
    void operator() (std::FILE* f) const noexcept { std::fclose (f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openForReading (const std::wstring& path)
{
    const auto narrow = talvane::detail::wideToUtf8 (path);
    if (narrow.empty())
        return nullptr;
    return FilePtr (std::fopen (narrow.c_str(), "rb"));
}

// The header has to parse within the first kFileHeadBytes (4096) bytes; an empty or unreadable
// file gives false too.
bool headMatches (const std::wstring& path, std::string& product, std::string& name)
{
    std::string head;
    if (!readFileHead (path, head))
        return false;
    std::size_t pos = 0;
    return parseHeader (head, pos, product, name).isOk();
}
} // namespace

// The sub-folder must be a single path component, hence no separators, control characters, or dot
// or blank at the end. An empty result leaves a store with no folders, for which list and find
// come back with nothing.
std::vector<std::string> defaultUserPresetFolders (const std::string& subFolder)
{
    if (subFolder.empty() || subFolder.size() > kMaxSubFolderBytes || subFolder == "." || subFolder == ".." ||
        subFolder.back() == '.' || subFolder.back() == ' ')
        return {};

    for (const char ch : subFolder)
    {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative, fall below 0x20
        // and be refused.
        const auto c = static_cast<unsigned char> (ch);
        if (c < 0x20 || c == 0x7f || std::string_view ("\"*/:<>?\\|").find (ch) != std::string_view::npos)
            return {};
    }

    auto root = platform::userApplicationDataFolder().getFullPathName().toStdString();
    if (root.empty() || !detail::isValidUtf8 (root))
        return {};
    // "/home/u//" becomes "/home/u". A root of "/" alone is then emptied, or the result would
    // begin with two separators.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root == "/")
        root.clear();

    return { root + "/Talvane Audio/Presets/" + subFolder };
}

// Raw bytes break a tie, so "Bass" comes before "bass" and only identical names are equivalent to
// the sort.
bool entryNameLess (const Entry& a, const Entry& b)
{
    const auto c = compareBytes (asciiLowerCopy (a.name), asciiLowerCopy (b.name));
    if (c != 0)
        return c < 0;
    return compareBytes (a.name, b.name) < 0;
}

// The order of the steps matters: trimming turns "con." into "con" before the device check sees
// it, and the underscore added there still counts towards the length limit.
std::string safeFileName (const std::string& name)
{
    std::string stem;
    stem.reserve (name.size());

    std::size_t pos = 0;
    while (pos < name.size())
    {
        const auto start = pos;
        char32_t cp = 0;
        if (!detail::decodeUtf8 (name, pos, cp))
        {
            // decodeUtf8 leaves pos alone on failure, so the step past the bad byte is made here;
            // without it the loop would not end. A run of bad bytes gives one underscore for each.
            stem += '_';
            pos = start + 1;
            continue;
        }

        // The test for cp < 0x80 must precede the cast to char: U+012F would otherwise shrink to
        // 0x2f, a slash, and be replaced.
        const bool refused =
            cp <= 0x1f || (cp >= 0x7f && cp <= 0x9f) ||
            (cp < 0x80 && std::string_view ("\"*/:<>?\\|").find (static_cast<char> (cp)) != std::string_view::npos);
        if (refused)
            stem += '_';
        else
            stem.append (name, start, pos - start);
    }

    // A leading dot would hide the file on Unix systems. Replacing it before the trim also turns
    // "..." into "_.." and then "_", rather than into nothing.
    if (!stem.empty() && stem.front() == '.')
        stem.front() = '_';

    trimTrailingDotsAndBlanks (stem);
    // Reached by an empty name or one made only of blanks.
    if (stem.empty())
        return "preset";

    if (isReservedDeviceName (stem))
        stem.insert (stem.begin(), '_');

    if (stem.size() > kMaxSafeFileNameBytes)
    {
        // 87 bytes, the dash and 8 hex digits add up to the limit of 96. The cut moves back while
        // it would land on a continuation byte (10xxxxxx): with a three-byte character at 86 to 88
        // it drops to 86, and the whole character goes.
        std::size_t cut = 87;
        while (cut > 0 && (static_cast<unsigned char> (stem[cut]) & 0xc0) == 0x80)
            --cut;
        stem.resize (cut);
        trimTrailingDotsAndBlanks (stem);

        // The checksum is taken over the full original name, so long names that share their first
        // 87 bytes still normally get different stems.
        stem += '-';
        detail::appendHex (stem, static_cast<std::uint32_t> (presetChecksum (name)), 8);
    }
    return stem;
}

bool hasPresetExtension (const std::string& fileName)
{
    // The name must be longer than the extension, so a file called just ".tqpreset" is not a
    // preset.
    constexpr std::string_view ext (".tqpreset");
    return fileName.size() > ext.size() &&
           detail::equalsIgnoringAsciiCase (std::string_view (fileName).substr (fileName.size() - ext.size()), ext);
}

bool readFileHead (const std::wstring& path, std::string& out)
{
    out.clear();
    // Checked before opening, since fopen on a named pipe would block until a writer appears.
    if (!talvane::detail::isPlainFile (path))
        return false;

    const auto file = openForReading (path);
    if (file == nullptr)
        return false;

    out.resize (kFileHeadBytes);
    // A short read is normal for small files; the resize then drops the unused tail of the buffer.
    const auto n = std::fread (out.data(), 1, kFileHeadBytes, file.get());
    out.resize (n);
    return n > 0;
}

namespace detail
{
bool equalsIgnoringAsciiCase (std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower (a[i]) != asciiLower (b[i]))
            return false;
    return true;
}

bool findFileIgnoringCase (const std::wstring& folder, const std::string& fileName, std::wstring& out)
{
    std::wstring exact;
    if (!talvane::detail::childPathUtf8 (folder, fileName, exact))
        return false;
    if (talvane::detail::isPlainFile (exact))
    {
        out = std::move (exact);
        return true;
    }

    // A case-sensitive file system: look for the same name in other letter case.
    std::error_code ec;
    // A missing or unreadable folder sets ec, which skips the loop and ends in false rather than
    // an exception.
    fs::directory_iterator it (talvane::detail::toFileSystemPath (folder), ec);
    std::string best;
    for (; !ec && it != fs::directory_iterator(); it.increment (ec))
    {
        const auto candidate = it->path().filename().string();
        if (!equalsIgnoringAsciiCase (candidate, fileName))
            continue;
        // Kept apart from ec, so an entry whose status can't be read is skipped without ending the
        // scan.
        std::error_code statusError;
        if (!fs::is_regular_file (it->symlink_status (statusError)) || statusError)
            continue;
        // Directory order is unspecified, so the smallest name makes the choice repeatable:
        // "BASS.tqpreset" beats "Bass.tqpreset", as 'A' is below 'a'.
        if (best.empty() || compareBytes (candidate, best) < 0)
            best = candidate;
    }

    return !best.empty() && talvane::detail::childPathUtf8 (folder, best, out);
}
} // namespace detail

// Earlier folders take precedence: a name already listed hides the same name further on, ignoring
// ASCII case. Folders that can't be opened are passed over.
std::vector<Entry> UserPresetStore::list() const
{
    std::vector<Entry> result;
    try
    {
        std::unordered_set<std::string> seenNames;

        for (const auto& folder : folders)
        {
            if (result.size() >= kMaxListedEntries)
                break;

            std::wstring wideFolder;
            if (!talvane::detail::utf8ToWide (folder, wideFolder))
                continue;

            std::error_code ec;
            fs::directory_iterator it (talvane::detail::toFileSystemPath (wideFolder), ec);
            std::size_t examined = 0;

            for (; !ec && it != fs::directory_iterator(); it.increment (ec))
            {
                // Every directory entry counts towards the first cap, preset or not, which bounds
                // the work in a folder full of other files.
                if (examined >= kMaxEntriesExaminedPerFolder || result.size() >= kMaxListedEntries)
                    break;
                ++examined;

                const auto fileName = it->path().filename().string();
                std::wstring path;
                // Testing the extension here keeps unrelated files from being opened for their
                // header.
                if (!talvane::detail::childPathUtf8 (wideFolder, fileName, path) || !hasPresetExtension (fileName))
                    continue;

                std::error_code statusError;
                if (!fs::is_regular_file (it->symlink_status (statusError)) || statusError)
                    continue;

                std::string fileProduct, name;
                if (!headMatches (path, fileProduct, name) || fileProduct != product)
                    continue;

                // Recorded only after the product has matched, so another product's "Bass" does
                // not hide this one's.
                if (!seenNames.insert (asciiLowerCopy (name)).second)
                    continue;

                result.push_back ({ std::move (name), talvane::detail::wideToUtf8 (path) });
            }
        }

        std::sort (result.begin(), result.end(), entryNameLess);
    }
    catch (...)
    {
        // Out of memory part-way: what was gathered so far is still a valid listing.
        std::sort (result.begin(), result.end(), entryNameLess);
    }
    return result;
}

// The first folder holding a matching file wins, and later ones are not searched.
bool UserPresetStore::find (const std::string& name, Entry& out) const
{
    try
    {
        std::string trimmed;
        if (!validateName (name, trimmed).isOk())
            return false;

        const auto fileName = safeFileName (trimmed) + kPresetExtension;

        for (const auto& folder : folders)
        {
            std::wstring wideFolder, path;
            if (!talvane::detail::utf8ToWide (folder, wideFolder) ||
                !detail::findFileIgnoringCase (wideFolder, fileName, path))
                continue;

            out.file = talvane::detail::wideToUtf8 (path);
            out.name = trimmed;

            std::string fileProduct, storedName;
            // The stored name replaces the requested one because the two can differ: "A/B" and
            // "A:B" share the stem "A_B", and the match may ignore letter case. A file whose head
            // does not parse is still found, under the requested name.
            if (headMatches (path, fileProduct, storedName))
                out.name = std::move (storedName);
            return true;
        }
    }
    catch (...)
    {
    }
    return false;
}

// Judges the path as text before touching the disk, and sets path only on success.
bool UserPresetStore::checkEntryFile (const std::string& file, std::wstring& path) const
{
    try
    {
        if (file.empty())
            return false;

        // ".." is refused whichever separator spells it.
        std::size_t start = 0;
        while (start <= file.size())
        {
            auto end = file.find_first_of ("/\\", start);
            if (end == std::string::npos)
                end = file.size();
            if (std::string_view (file).substr (start, end - start) == "..")
                return false;
            start = end + 1;
        }

        std::wstring wide;
        if (!talvane::detail::utf8ToWide (file, wide))
            return false;

        const auto slash = file.rfind ('/');
        if (slash == std::string::npos)
            return false;
        const auto leaf = file.substr (slash + 1);
        if (leaf.empty() || leaf == "." || leaf == ".." || !hasPresetExtension (leaf))
            return false;

        // Only the immediate parent counts: with the folder "/p/A", "/p/A/x.tqpreset" passes and
        // "/p/A/B/x.tqpreset" does not.
        const auto parent = normaliseFolder (file.substr (0, slash + 1));
        const bool inStore =
            std::any_of (folders.begin(), folders.end(),
                         [&parent] (const std::string& folder) { return normaliseFolder (folder) == parent; });
        if (!inStore || !talvane::detail::isPlainFile (wide))
            return false;

        path = std::move (wide);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::string UserPresetStore::folderToShow() const
{
    for (const auto& folder : folders)
    {
        std::error_code ec;
        // symlink_status does not follow links, so a link to a directory is passed over. With no
        // real directory at all, the caller gets a path that may not exist yet.
        if (fs::is_directory (fs::symlink_status (fs::path (folder), ec)) && !ec)
            return folder;
    }
    return folders.empty() ? std::string() : folders.front();
}

Status readPresetFile (const UserPresetStore& store, const std::string& file, Preset& out)
{
    // Cleared first, so the early failure returns below leave no preset from a previous call in
    // out.
    out = Preset{};
    try
    {
        std::wstring path;
        if (!store.checkEntryFile (file, path))
            return Status::failure (notInStore, messages::notInStore);

        const auto fsPath = talvane::detail::toFileSystemPath (path);
        std::error_code ec;
        // A file removed after checkEntryFile accepted it is reported as missing here.
        if (!fs::is_regular_file (fs::symlink_status (fsPath, ec)) || ec)
            return Status::failure (missing, messages::missing);

        const auto size = fs::file_size (fsPath, ec);
        if (ec)
            return Status::failure (readFailed, messages::readFailed);
        if (size > kMaxFileBytes)
            return Status::failure (tooLarge, messages::fileTooLarge);

        const auto f = openForReading (path);
        if (f == nullptr)
            return Status::failure (readFailed, messages::readFailed);

        // Read one byte past the limit to notice a file that grew meanwhile.
        std::string bytes;
        bytes.reserve (static_cast<std::size_t> (size) + 1);
        char chunk[65536];
        while (bytes.size() <= kMaxFileBytes)
        {
            // Never asks for more than the room up to kMaxFileBytes + 1, so bytes can't grow
            // beyond that size, and reaching it is what marks the file as too large.
            const auto want = std::min (sizeof chunk, kMaxFileBytes + 1 - bytes.size());
            const auto n = std::fread (chunk, 1, want, f.get());
            bytes.append (chunk, n);
            // fread comes up short at the end of the file and on an error alike; ferror tells them
            // apart.
            if (n < want)
            {
                if (std::ferror (f.get()))
                    return Status::failure (readFailed, messages::readFailed);
                break;
            }
        }
        if (bytes.size() > kMaxFileBytes)
            return Status::failure (tooLarge, messages::fileTooLarge);

        return parsePreset (bytes, store.product, out);
    }
    catch (...)
    {
        // Drops whatever the parser had filled in before the exception.
        out = Preset{};
        return Status::failure (readFailed, messages::readFailed);
    }
}
} // namespace talvane::presets
