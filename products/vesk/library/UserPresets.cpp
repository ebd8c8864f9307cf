/*
 * Saves the processor's current state as a new user preset file without replacing an existing one.
 * The name is checked first, then the state is turned into XML, written in full to a hidden
 * temporary file and given its final name by a hard link. The live state takes the new name only
 * after that link succeeds, so a failed save leaves it as it was.
 */
#include "products/vesk/library/UserPresets.h"

#include "products/vesk/library/Catalogue.h"
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "shared/platform/Platform.h"

namespace vesk::library
{
namespace
{
const char* const kExists = "A user patch already has this name. Choose another name.";

// Any file in the folder whose name equals the target's ignoring case.
bool nameTaken (const juce::File& folder, const juce::String& fileName)
{
    // An exact match is answered without walking the folder. The walk then finds names that differ
    // only in case, so "warm" is refused beside "Warm" even where the file system would allow
    // both; a subfolder of that name counts too.
    if (folder.getChildFile (fileName).exists())
        return true;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return true;
    return false;
}
} // namespace

juce::String checkUserPresetName (const juce::String& name)
{
    if (name.isEmpty())
        return "Enter a patch name.";
    if (name.length() > 80 || name == "." || name == ".." || name.containsAnyOf ("\"#@,;:<>*^|?\\/"))
        return "Use a name of up to 80 characters without file-path characters.";
    return {};
}

SaveResult saveUserPreset (VeskAudioProcessor& processor, const juce::String& typedName, const juce::String& type)
{
    // Trimming comes first, so a name of spaces alone is reported as empty and outer spaces do not
    // count towards the limit of 80.
    const auto name = typedName.trim();
    if (const auto problem = checkUserPresetName (name); problem.isNotEmpty())
        return { false, problem };

    // userPresetFolder can return a folder it failed to create, hence the test that follows.
    const auto folder = userPresetFolder();
    if (!folder.isDirectory())
        return { false, "The user preset folder is not writable." };

    const auto fileName = name + ".veskpreset";
    const auto target = folder.getChildFile (fileName);
    // An early answer that spares the work below; another save can still take the name after this
    // point, and the hard link settles that case.
    if (nameTaken (folder, fileName))
        return { false, kExists };

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // Null when the blob is not in JUCE's binary XML form.
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    if (xml == nullptr)
        return { false, "The current patch could not be saved." };

    // Removes the pack mark from the copy being written only; the live state keeps it until the
    // save has succeeded.
    if (auto* tree = xml->getChildByName (processor.parameters.state.getType()))
        tree->removeAttribute ("patchPack");
    xml->setAttribute ("presetName", name);
    xml->setAttribute ("presetTag", type);
    // The tag takes whatever type was given, but this attribute is written only for a word in the
    // known list.
    if (soundTypes().contains (type))
        xml->setAttribute ("presetType", type);

    // The temporary file ends ".tmp", so a crash before publishing leaves
    // nothing that lists as a user sound.
    const auto text = xml->toString();
    // The random part gives simultaneous saves of one name separate temporary files, as in
    // ".Warm.veskpreset.1f3a.tmp".
    const auto temporary =
        folder.getChildFile ("." + fileName + "." + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
    const int fd = talvane::platform::createExclusive (temporary);
    if (fd < 0 || !talvane::platform::writeSyncAndClose (fd, text.toRawUTF8(), text.getNumBytesAsUTF8()))
    {
        temporary.deleteFile();
        return { false, "Could not write the user patch. Check the folder and available space." };
    }

    // A hard link never replaces a file: of two saves of one name only the first publishes.
    const bool published = talvane::platform::createHardLink (temporary, target);
    // Removed whether or not the link was made: after a success the target is a second name for
    // the same data, so the contents stay.
    temporary.deleteFile();
    if (!published)
        return { false, target.exists() ? juce::String (kExists)
                                        : juce::String ("Could not publish the user patch. Check the preset folder "
                                                        "supports saving new files.") };
    talvane::platform::syncFolder (folder);

    // The null undo manager keeps the renaming out of any undo history.
    processor.parameters.state.setProperty ("patchName", name, nullptr);
    processor.parameters.state.removeProperty ("patchPack", nullptr);
    return { true, "Saved under Your sounds." };
}
} // namespace vesk::library
