/*
 * Finds the folder that holds the face's artwork, and lists and reads the files in it. resolve
 * runs locate, which tries the module's surroundings, then loaded bundles, then installed places,
 * and stops at the first hit. A folder beside the module needs only its contracts file, while the
 * other places must also carry the matching art version. An empty juce::File means "not found"
 * throughout, and log lines are handed back to the caller instead of being written here.
 */
#include "products/vesk/ui/art/LocatorSearch.h"

namespace vesk::ui::art
{
namespace
{
juce::File resourcesUiOf (const juce::File& folder)
{
    return folder.getChildFile ("Resources").getChildFile ("ui");
}

// Calling an empty std::function throws, so a null lookup is answered here as an unset variable.
juce::String lookUp (const EnvironmentLookup& environment, const char* name)
{
    return environment != nullptr ? environment (name) : juce::String();
}
} // namespace

bool hasContracts (const juce::File& folder)
{
    return folder != juce::File() && folder.isDirectory() && folder.getChildFile ("contracts.json").existsAsFile();
}

bool isCurrentArt (const juce::File& folder)
{
    if (!hasContracts (folder))
        return false;
    const auto version = folder.getChildFile ("vesk-art-version.txt");
    // A missing version file reads as empty text, which never equals kArtVersion, so such a folder
    // is refused. Trimming lets the file end in a newline.
    const auto text = version.existsAsFile() ? version.loadFileAsString() : juce::String();
    return text.trim() == kArtVersion;
}

juce::File bundleRootOf (const juce::File& moduleFile)
{
    static const char* const extensions[] = { ".component", ".vst3", ".aaxplugin", ".app" };
    auto entry = moduleFile;
    juce::String child;
    // Walks up from the module, with child holding the name just left, so a bundle counts only
    // when it was reached through its Contents folder. For "Vesk
    // Synthesizer.vst3/Contents/x86_64-linux/a.so" the match comes after three moves up.
    while (entry != juce::File())
    {
        if (child.equalsIgnoreCase ("Contents"))
        {
            const auto name = entry.getFileName();
            for (const auto* extension : extensions)
                if (name.equalsIgnoreCase (juce::String ("Vesk Synthesizer") + extension))
                    return entry;
        }
        // The parent of a root folder is the root itself, so without this test the walk would not
        // end.
        const auto parent = entry.getParentDirectory();
        if (parent == entry)
            break;
        child = entry.getFileName();
        entry = parent;
    }
    return {};
}

juce::File findBesideModule (const juce::File& moduleFile)
{
    if (moduleFile == juce::File())
        return {};
    // For a module in Contents/x86_64-linux, the first candidate is Contents/Resources/ui and the
    // second is Contents/x86_64-linux/Resources/ui.
    const auto folder = moduleFile.getParentDirectory();
    for (const auto& candidate : { resourcesUiOf (folder.getParentDirectory()), resourcesUiOf (folder) })
        if (hasContracts (candidate))
            return candidate.exists() ? candidate : juce::File();
    return {};
}

juce::File findInLoadedBundles (const juce::StringArray& modulePaths)
{
    for (const auto& path : modulePaths)
    {
        // juce::File expects an absolute path, so names that are not full paths are skipped before
        // one is built.
        if (path.isEmpty() || !juce::File::isAbsolutePath (path))
            continue;
        const auto root = bundleRootOf (juce::File (path));
        if (root == juce::File() || !root.exists())
            continue;
        const auto candidate = resourcesUiOf (root.getChildFile ("Contents"));
        // A bundle with other art does not end the search; the next loaded module is tried.
        if (isCurrentArt (candidate))
            return candidate;
    }
    return {};
}

juce::Array<juce::File> installedCandidates (const EnvironmentLookup& environment)
{
    const auto bundleUi = [] (const juce::File& vst3Folder)
    { return resourcesUiOf (vst3Folder.getChildFile ("Vesk Synthesizer.vst3").getChildFile ("Contents")); };

    // These are only places to look: nothing here checks that they exist, which is left to locate.
    juce::Array<juce::File> candidates;
    const auto home = lookUp (environment, "HOME");
    // An unset HOME is not an absolute path, so both places that depend on it drop out.
    const bool hasHome = juce::File::isAbsolutePath (home);
    if (hasHome)
        candidates.add (bundleUi (juce::File (home).getChildFile (".vst3")));
    candidates.add (bundleUi (juce::File ("/usr/lib/vst3")));
    candidates.add (bundleUi (juce::File ("/usr/local/lib/vst3")));

    const auto dataHome = lookUp (environment, "XDG_DATA_HOME");
    juce::File data;
    // A relative XDG_DATA_HOME is treated like an unset one and falls back to the home folder.
    if (juce::File::isAbsolutePath (dataHome))
        data = juce::File (dataHome);
    else if (hasHome)
        data = juce::File (home).getChildFile (".local").getChildFile ("share");
    if (data != juce::File())
        candidates.add (resourcesUiOf (data.getChildFile ("Talvane Audio").getChildFile ("Vesk Synthesizer")));
    return candidates;
}

Location locate (const SearchInputs& inputs)
{
    if (const auto beside = findBesideModule (inputs.moduleFile); beside != juce::File())
        return { beside, kSourceBesideBinary };
    if (const auto loaded = findInLoadedBundles (inputs.loadedModules); loaded != juce::File())
        return { loaded, kSourceLoadedBundle };
    for (const auto& candidate : installedCandidates (inputs.environment))
        if (isCurrentArt (candidate))
            return { candidate, kSourceInstalledBundle };
    return {};
}

Location resolve (const SearchInputs& inputs, juce::StringArray& lines)
{
    auto location = locate (inputs);
    // Checks the contracts again, so a folder that lost them since locate ran is reported as not
    // found. An empty location fails here too.
    if (hasContracts (location.folder))
    {
        // Success is logged only on request, whereas the failure line below is added whenever no
        // folder qualifies.
        if (lookUp (inputs.environment, "VESK_ART_LOG").isNotEmpty())
            lines.add ("artwork from " + location.folder.getFullPathName() + " (" + location.source + ")");
        return location;
    }

    const auto detail = location.folder != juce::File()
                            ? location.folder.getFullPathName() + " has none"
                            : juce::String ("looked beside the binary, in loaded Vesk bundles and in the standard "
                                            "plug-in folders");
    lines.add ("the face's artwork was not found (" + detail + "); the face draws plain placeholders.");
    location.folder = juce::File();
    return location;
}

juce::StringArray listArtFiles (const juce::File& folder)
{
    juce::StringArray names;
    if (!folder.isDirectory())
        return names;
    // Extensions compare ignoring case, as on the file systems the art ships for.
    static const juce::StringArray extensions{ ".png", ".jpg", ".jpeg", ".json", ".ttf" };
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (extensions.contains (entry.getFile().getFileExtension(), true))
            names.add (entry.getFile().getFileName());
    names.sortNatural();
    return names;
}

juce::MemoryBlock readArtFile (const juce::File& folder, const juce::String& name, std::atomic<bool>& missFlag,
                               juce::String& missLine)
{
    juce::MemoryBlock block;
    // Returns before touching missFlag, so an absent folder does not use up the one logged miss.
    if (!folder.isDirectory())
        return block;
    if (!folder.getChildFile (name).loadFileAsData (block) || block.getSize() == 0)
    {
        block.reset();
        // exchange returns the previous value, so when several threads miss at once only the first
        // to set the flag fills missLine. The flag belongs to the caller and is not cleared here.
        if (!missFlag.exchange (true))
            missLine = "artwork file missing or unreadable: " + name + " in " + folder.getFullPathName() +
                       " (further misses are not logged)";
    }
    return block;
}
} // namespace vesk::ui::art
