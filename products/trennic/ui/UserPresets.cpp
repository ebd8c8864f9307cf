/*
 * Keeps user presets as XML files in a folder given by the caller, and builds the menu that offers
 * them. A save writes the parameter tree with the preset's name added to the root. A load checks
 * the root type and upgrades the tree before it touches the live state. The file name is only a
 * reduced form of the preset name, so the stored name is the one shown.
 */
#include "products/trennic/ui/UserPresets.h"

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/FactoryPresets.h"
#include "products/trennic/TrennicState.h"

namespace corla::ui
{
namespace
{
const char* const extension = ".tnqx";
// Part of the file format: with another attribute name, presets already saved would show their
// file names instead.
const char* const nameAttribute = "trennicPresetName";
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Talvane")
        .getChildFile ("Trennic EQ")
        .getChildFile ("Presets");
}

juce::File userPresetFile (const juce::String& name, const juce::File& folder)
{
    // Characters that are not legal in file names are dropped, so "Wide?" and "Wide" both give
    // "Wide.tnqx".
    return folder.getChildFile (juce::File::createLegalFileName (name.trim()) + extension);
}

juce::Array<juce::File> listUserPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (folder.isDirectory())
        files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension);
    // The order in which a folder lists its files depends on the system; sorting gives the menu a
    // steady order.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
    return files;
}

juce::Result saveUserPreset (const juce::String& name, const juce::ValueTree& tree, const juce::File& folder)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return juce::Result::fail ("A preset needs a name.");
    if (!folder.isDirectory() && !folder.createDirectory())
        return juce::Result::fail ("Could not create the presets folder.");

    const auto target = userPresetFile (trimmed, folder);
    auto xml = tree.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("Could not serialise the current state.");
    // Replaces an attribute of this name if the tree already carries one, so the file holds just
    // the new name.
    xml->setAttribute (nameAttribute, trimmed);
    if (!xml->writeTo (target))
        return juce::Result::fail ("Could not write " + target.getFullPathName());
    return juce::Result::ok();
}

juce::String readUserPresetName (const juce::File& file)
{
    // parseXML gives null for a file that is missing or not XML, which then falls through to the
    // file name.
    if (const auto xml = juce::parseXML (file))
    {
        const auto stored = xml->getStringAttribute (nameAttribute);
        if (stored.isNotEmpty())
            return stored;
    }
    return file.getFileNameWithoutExtension();
}

bool loadUserPreset (const juce::File& file, CorlaAudioProcessor& processor)
{
    juce::ValueTree tree;
    if (file.existsAsFile())
        if (const auto xml = juce::parseXML (file))
            tree = juce::ValueTree::fromXml (*xml);
    // An invalid tree here stands for a missing file or unreadable XML.
    if (!tree.isValid() || tree.getType() != processor.apvts.state.getType())
        return false;
    // Upgraded before replaceState, so a tree that is refused leaves the current settings in
    // place.
    const auto upgraded = upgradeParameterTree (tree);
    if (!upgraded.isValid())
        return false;
    // Parameters the file does not list keep their current values; the undo history is cleared.
    processor.apvts.replaceState (upgraded);
    processor.setPresetName (readUserPresetName (file));
    return true;
}

juce::PopupMenu buildPresetMenu (const juce::String& shownName, const juce::Array<juce::File>& userFiles,
                                 bool folderExists)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    const auto& factory = factoryPresets();
    for (size_t i = 0; i < factory.size(); ++i)
    {
        const juce::String name (factory[i].name);
        // The toolbar reads ids from 100 to 499 as factory presets, so there is room for 400
        // before they run into the user ids.
        menu.addItem (presetMenu::factoryBase + (int)i, name, true, name == shownName);
    }
    if (!userFiles.isEmpty())
    {
        menu.addSectionHeader ("User");
        for (int i = 0; i < userFiles.size(); ++i)
        {
            // Opens and parses each user file whenever the menu is built, because the shown name
            // is stored inside it.
            const auto name = readUserPresetName (userFiles[i]);
            menu.addItem (presetMenu::userBase + i, name, true, name == shownName);
        }
    }
    menu.addSeparator();
    menu.addItem (presetMenu::save, "Save current as...");
    // Greyed out until the folder exists; the first save creates it.
    menu.addItem (presetMenu::showFolder, "Show presets folder", folderExists);
    return menu;
}
} // namespace corla::ui
