/*
 * Derives the library's places on disk from one root, so an unknown application-data folder
 * travels through as an empty path or an empty list instead of a path under some other folder.
 * userPresetFolder is the one step that writes to disk; listing the user presets or asking for the
 * favourites file goes through it and can therefore create the preset folder.
 */
#include "products/vesk/library/LibraryFolders.h"

#include "shared/platform/Platform.h"

namespace vesk::library
{
juce::File libraryFolder()
{
    const auto data = talvane::platform::userApplicationDataFolder();
    if (data.getFullPathName().isEmpty())
        return {};
    return data.getChildFile ("Talvane Audio").getChildFile ("Vesk");
}

juce::Array<juce::File> userPresetFolderCandidates()
{
    const auto base = libraryFolder();
    if (base.getFullPathName().isEmpty())
        return {};
    return { base.getChildFile ("Presets") };
}

juce::File userPresetFolder()
{
    const auto candidates = userPresetFolderCandidates();
    for (const auto& folder : candidates)
    {
        // Another instance may be making the same folders: a create that finds
        // one of them made meanwhile stops there, so it is tried again (each
        // try gets at least one level further).
        for (int attempt = 0; attempt < 8 && !folder.isDirectory(); ++attempt)
            folder.createDirectory();
        // A folder that exists but cannot be written is passed over here, yet the fallback below
        // may still return it, or one that could not be made. Callers that write must check the
        // result themselves.
        if (folder.isDirectory() && folder.hasWriteAccess())
            return folder;
    }
    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

void sortByPath (juce::Array<juce::File>& files)
{
    // Paths that differ only in case compare equal, and the stable sort keeps them in their
    // incoming order.
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}

juce::Array<juce::File> listUserPresets()
{
    // Called only for its side effect of creating the folder; the loop below goes through the
    // candidates itself.
    juce::ignoreUnused (userPresetFolder());
    juce::Array<juce::File> result;
    juce::StringArray taken;
    for (const auto& folder : userPresetFolderCandidates())
    {
        if (!folder.isDirectory())
            continue;
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.veskpreset");
        sortByPath (files);
        // The files are already sorted, so of "Pad.veskpreset" and "pad.veskpreset" in one folder
        // the first in that order is listed and the other dropped.
        for (const auto& file : files)
        {
            // Only files that end in the extension exactly (a leftover ".tmp" never lists).
            if (!file.getFileName().endsWith (".veskpreset") || taken.contains (file.getFileName(), true))
                continue;
            taken.add (file.getFileName());
            result.add (file);
        }
    }
    // Each folder was sorted on its own; this puts the joined list into one order.
    sortByPath (result);
    return result;
}

juce::Array<juce::File> expansionFolders()
{
    const auto base = libraryFolder();
    if (base.getFullPathName().isEmpty())
        return {};
    return { base.getChildFile ("Expansions") };
}

juce::File favouritesFile()
{
    const auto presets = userPresetFolder();
    if (presets.getFullPathName().isEmpty())
        return {};
    return presets.getParentDirectory().getChildFile ("Favourites.txt");
}

juce::String presetNameOfFile (const juce::File& file)
{
    const auto name = file.getFileName();
    // Without a dot the index is -1 and for ".veskpreset" it is 0; both return the whole name.
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}
} // namespace vesk::library
