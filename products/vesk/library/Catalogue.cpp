/*
 * Holds the catalogue side of the library browser: parsing the embedded JSON into lookup data,
 * deriving a sound's type, tags and shelf from its preset attributes, and loading and saving the
 * starred sounds. A refresh reads the favourites first, then hands the shared catalogue data and
 * the scanned patch sources to rebuildWith, which fills the sound list. Catalogue entries are
 * looked up by a pack-and-name key, while favourites use Sound::key, whose prefix also tells user
 * and init sounds apart.
 */
#include "products/vesk/library/Catalogue.h"

#include "products/vesk/library/FactoryData.h"
#include "products/vesk/library/LibraryFolders.h"
#include "shared/platform/Platform.h"

namespace vesk::library
{
const juce::StringArray& soundTypes()
{
    // The lookups against this list are case-sensitive, so a presetType of "bass" is not taken as
    // a type.
    static const juce::StringArray types{ "Bass", "808", "Lead", "Pad", "Keys", "Pluck", "FX" };
    return types;
}
} // namespace vesk::library

namespace vesk::ui::library
{
using vesk::library::soundTypes;

juce::String catalogueKey (const juce::String& pack, const juce::String& name)
{
    // A factory sound passes an empty pack, so its catalogue key is "|Name", whereas Sound::key
    // gives "factory|Name". The two forms are not interchangeable.
    return pack + "|" + name;
}

juce::String Sound::key() const
{
    switch (source)
    {
    case 1:
        return packId + "|" + name;
    case 2:
        return "user|" + name;
    case 3:
        return "init|" + name;
    default:
        return "factory|" + name;
    }
}

bool Sound::readPresetAttributes (const juce::XmlElement& preset)
{
    // An unknown type leaves the current one in place and returns false, which lets applyPresetTag
    // choose the type from the tag instead.
    const auto presetType = preset.getStringAttribute ("presetType");
    const bool typed = soundTypes().contains (presetType);
    if (typed)
        type = presetType;
    const auto presetTags = preset.getStringAttribute ("presetTags");
    if (presetTags.isNotEmpty())
    {
        // Tokens are appended to the tags already held. "dark, warm," ends up as "dark" and
        // "warm", since the padding and the empty last token are removed.
        tags.addTokens (presetTags, ",", {});
        tags.trim();
        tags.removeEmptyStrings();
    }
    // Tests for presence rather than content, so an empty presetDesc clears the description.
    if (preset.hasAttribute ("presetDesc"))
        desc = preset.getStringAttribute ("presetDesc");
    return typed;
}

void Sound::applyPresetTag (const juce::String& tag, bool typeFromAttribute)
{
    if (tag == "Legacy Bass")
    {
        // A valid presetType outranks the tag for the type, but the move to the Legacy shelf
        // happens either way.
        if (!typeFromAttribute)
            type = "Bass";
        group = "Legacy";
        groupOrder = 9;
    }
    else if (tag == "Glass")
    {
        if (!typeFromAttribute)
            type = "Keys";
        tags.addIfNotAlreadyThere ("Glass");
    }
    else if (soundTypes().contains (tag) && !typeFromAttribute)
    {
        type = tag;
    }
}

void Catalogue::read (const juce::String& json, Data& into)
{
    // Cleared before parsing, so bad JSON leaves an empty result and not the previous content.
    into = {};
    const auto root = juce::JSON::parse (json);
    if (!root.isObject())
        return;
    if (const auto* list = root["tags"].getArray())
        for (const auto& tag : *list)
            into.tags.add (tag.toString());
    if (auto* packs = root["packs"].getDynamicObject())
        for (const auto& property : packs->getProperties())
            into.packs[property.name.toString()] = { property.value["name"].toString(),
                                                     property.value["latest"].toString() };
    if (const auto* list = root["featured"].getArray())
        for (const auto& item : *list)
            into.featured.push_back (catalogueKey (item["pack"].toString(), item["name"].toString()));
    if (const auto* list = root["presets"].getArray())
        for (const auto& item : *list)
        {
            Entry entry;
            entry.type = item["type"].toString();
            entry.group = item["group"].toString();
            entry.desc = item["desc"].toString();
            if (const auto* itemTags = item["tags"].getArray())
                for (const auto& tag : *itemTags)
                    entry.tags.add (tag.toString());
            // A missing rank would convert to 0, so the property is tested first and the entry
            // otherwise keeps its default of 1048576.
            if (item.hasProperty ("rank"))
                entry.rank = (int)item["rank"];
            // A later preset with the same pack and name replaces the earlier one.
            into.entries[catalogueKey (item["pack"].toString(), item["name"].toString())] = entry;
        }
}

const Catalogue::Data& Catalogue::data()
{
    static const Data embedded = []
    {
        Data d;
        read (juce::String::fromUTF8 (veskCatalogueText, veskCatalogueTextSize), d);
        return d;
    }();
    return embedded;
}

Favourites readFavourites (const juce::File& file)
{
    Favourites result;
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return result;
    // Keys are trimmed but not checked against the sounds, so a star survives while its pack or
    // file is absent.
    for (auto line : juce::StringArray::fromLines (file.loadFileAsString()))
        if (line.trim().isNotEmpty())
            result.add (line.trim());
    return result;
}

bool writeFavourites (const juce::File& file, const juce::StringArray& keys)
{
    if (file.getFullPathName().isEmpty())
        return false;
    const auto text = keys.joinIntoString ("\r\n") + "\r\n";
    // Written beside the old file and renamed over it, so a crash keeps one whole list.
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + "." +
                                                juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
    // The data is written and closed before the rename, and a failure at either step removes the
    // temporary file and leaves the old list in place.
    const int fd = talvane::platform::createExclusive (temporary);
    if (fd < 0 || !talvane::platform::writeSyncAndClose (fd, text.toRawUTF8(), text.getNumBytesAsUTF8()) ||
        !talvane::platform::renameReplacing (temporary, file))
    {
        temporary.deleteFile();
        return false;
    }
    talvane::platform::syncFolder (file.getParentDirectory());
    return true;
}

bool Catalogue::toggleFavourite (const Sound& sound)
{
    const auto key = sound.key();
    // Matching is case-sensitive for both the test and the removal, so "user|Pad" and "user|pad"
    // are separate stars.
    if (favourites.contains (key))
        favourites.removeString (key, false);
    else
        favourites.add (key);
    return writeFavourites (vesk::library::favouritesFile(), favourites);
}

int Catalogue::countMatching (std::function<bool (const Sound&)> predicate) const
{
    int count = 0;
    // The predicate must hold a callable: an empty std::function throws on the first sound.
    for (const auto& sound : sounds)
        count += predicate (sound) ? 1 : 0;
    return count;
}

void Catalogue::rebuild()
{
    favourites = readFavourites (vesk::library::favouritesFile());
    rebuildWith (data(), vesk::library::scanExpansions());
}
} // namespace vesk::ui::library
