/*
 * Keeps the process-wide set of expansion packs in step with the files on disk and joins it with
 * the factory and user sounds into one list. A refresh fingerprints the folders, and only when
 * that differs from the last scan does it read every pack file again, drop all but one copy of
 * each pack id and swap in the new lists. The readers take the same lock and return copies, so a
 * caller never walks a list that a refresh is replacing. Callers refresh first and read
 * afterwards, as scanExpansions does.
 */
#include "products/vesk/library/PackRegistry.h"

#include "products/vesk/library/LibraryFolders.h"
#include "shared/platform/Platform.h"

namespace vesk::library
{
namespace
{
void logLine (const juce::String& line)
{
    juce::Logger::writeToLog ("Vesk expansions: " + line);
}

// A pack file must lie in its folder: a link that leads out of it is not read.
bool staysInFolder (const juce::File& file, const juce::File& folder)
{
    // An ordinary file came from the folder's own listing, so only a link needs its target
    // compared with the folder.
    if (!file.isSymbolicLink())
        return true;
    const auto target = file.getLinkedTarget();
    return target.getParentDirectory() == folder || target.isAChildOf (folder);
}

// "*.xml" files of a folder (not hidden, not recursive), by path ignoring case.
juce::Array<juce::File> packFilesIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
    // The fingerprint and the scan both list files through this filter, so a file rejected here
    // neither loads nor triggers a rescan.
    files.removeIf ([&folder] (const juce::File& f)
                    { return f.isHidden() || f.getFileName().startsWith (".") || !staysInFolder (f, folder); });
    sortByPath (files);
    return files;
}
} // namespace

PackRegistry& PackRegistry::instance()
{
    static PackRegistry registry;
    return registry;
}

std::vector<PackRegistry::PackPreset> PackRegistry::presets() const
{
    const juce::ScopedLock hold (lock);
    std::vector<PackPreset> result;
    // Every row carries the shared pack pointer beside the raw element pointer, so the pack object
    // outlives a later refresh for as long as a caller keeps the row.
    for (const auto& pack : packList)
        for (const auto& entry : pack->presets)
            result.push_back ({ pack, entry.presetName, entry.presetTag, entry.mpe, entry.element });
    return result;
}

std::vector<std::shared_ptr<vesk::ui::ExpansionPack>> PackRegistry::packs() const
{
    const juce::ScopedLock hold (lock);
    return packList;
}

std::vector<PackRegistry::SkippedFile> PackRegistry::skippedFiles() const
{
    const juce::ScopedLock hold (lock);
    return skipped;
}

int PackRegistry::filesRead() const
{
    const juce::ScopedLock hold (lock);
    return readCount;
}

juce::String expansionSignature (const juce::Array<juce::File>& folders)
{
    juce::String signature;
    for (const auto& folder : folders)
    {
        // A folder "/x/Expansions" holding a 10-byte "a.xml" modified at millisecond 5 gives
        // "/x/Expansions|a.xml:10:5;". A folder without pack files still adds its path and the
        // bar.
        signature << folder.getFullPathName() << "|";
        for (const auto& file : packFilesIn (folder))
            signature << file.getFileName() << ":" << file.getSize() << ":"
                      << file.getLastModificationTime().toMilliseconds() << ";";
    }
    return signature;
}

void PackRegistry::refresh (const juce::Array<juce::File>& folders)
{
    // Taken before any file is read: a file that changes during the scan gives a different
    // fingerprint at the next call and is then read again. Taking it afterwards could record a
    // change that was never loaded.
    const auto fingerprint = expansionSignature (folders);
    const juce::ScopedLock hold (lock);
    // An empty folder list has an empty fingerprint, equal to the initial signature, so `scanned`
    // is what tells the first call from an unchanged one.
    if (scanned && fingerprint == signature)
        return;

    std::vector<SkippedFile> records;
    std::vector<std::shared_ptr<vesk::ui::ExpansionPack>> candidates;
    int count = 0;
    for (const auto& folder : folders)
    {
        for (const auto& file : packFilesIn (folder))
        {
            // The count runs on across folders and rises before the test, so exactly maxPackFiles
            // files can be read. The next one is recorded as the place where reading stopped.
            if (++count > maxPackFiles)
            {
                records.push_back ({ file,
                                     "more than " + juce::String (maxPackFiles) +
                                         " files in the expansions folders; the rest were not read",
                                     false });
                break;
            }
            auto pack = std::make_shared<vesk::ui::ExpansionPack>();
            // Counted before parsing, so files that are then rejected are included.
            ++readCount;
            // An empty message means success; any other text rejects the whole file, while presets
            // skipped inside a pack leave the pack usable.
            if (const auto message = readPackFile (file, *pack); message.isNotEmpty())
            {
                records.push_back ({ file, message, false });
                logLine ("skipped " + file.getFullPathName() + ": " + message);
                continue;
            }
            if (pack->skipped >= 1)
                logLine (file.getFileName() + ": skipped " + juce::String (pack->skipped) +
                         " unnamed, over-long, duplicate or over-cap presets");
            for (const auto& note : pack->notes)
                logLine (file.getFileName() + ": " + note);
            candidates.push_back (std::move (pack));
        }
    }

    // Of two copies of one pack, the newer version wins, then the one read first.
    std::vector<std::shared_ptr<vesk::ui::ExpansionPack>> kept;
    // Each candidate is compared with all the others, including ones already dropped. If one id
    // appears as versions 1, 2 and 2 in reading order, the first loses to the second on version,
    // the second stays because its equal comes later, and the third loses to the second as a later
    // copy.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const auto& current = *candidates[i];
        bool dropped = false;
        // Stops at the first candidate that beats this one, so a dropped file gets one record. The
        // version that record names may itself have lost to a still newer one.
        for (size_t j = 0; j < candidates.size() && !dropped; ++j)
        {
            const auto& other = *candidates[j];
            if (j == i || other.id != current.id)
                continue;
            const int order = compareVersions (other.version, current.version);
            if (order > 0)
                records.push_back ({ current.file,
                                     "packId " + current.id + " version " + current.version +
                                         " is superseded by version " + other.version + " in " +
                                         other.file.getFileName(),
                                     true });
            else if (order == 0 && j < i)
                records.push_back ({ current.file,
                                     "packId " + current.id + " version " + current.version +
                                         " is a second copy of the one in " + other.file.getFileName(),
                                     true });
            dropped = order > 0 || (order == 0 && j < i);
        }
        if (!dropped)
            kept.push_back (candidates[i]);
    }
    // Natural order compares digit runs as numbers and ignores case here, so "Pack 2" comes before
    // "Pack 10". Packs with equal names stay in reading order.
    std::stable_sort (kept.begin(), kept.end(),
                      [] (const auto& a, const auto& b) { return a->name.compareNatural (b->name, false) < 0; });

    // The lists and the fingerprint change together under the lock, after all reading is done. An
    // old pack is freed once the last caller holding its pointer lets go.
    packList = std::move (kept);
    skipped = std::move (records);
    signature = fingerprint;
    scanned = true;
}

std::vector<PatchSource> scanExpansions()
{
    std::vector<PatchSource> sources;
    for (const auto& entry : vesk::FactoryBank::allPresets())
        sources.push_back ({ entry.presetName, {}, entry.element, nullptr, {} });

    auto& registry = PackRegistry::instance();
    // Must come before presets(), which only copies what the last scan left.
    registry.refresh (expansionFolders());
    for (const auto& preset : registry.presets())
        sources.push_back ({ preset.presetName, preset.pack->id, preset.element, preset.pack, {} });

    // User files are listed by path only and not parsed here, so their element stays null.
    for (const auto& file : listUserPresets())
        sources.push_back ({ presetNameOfFile (file), {}, nullptr, nullptr, file });
    return sources;
}
} // namespace vesk::library
