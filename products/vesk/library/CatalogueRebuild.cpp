/*
 * Builds the browsable sound list by layering information: where the patch came from, then its XML
 * attributes, then its preset tag, and finally the embedded catalogue, whose values win where they
 * are usable. An Init sound is then put in front, featured positions are assigned, and the tag
 * list is settled. The type lookup for a single patch follows the same precedence, so both paths
 * must change together.
 */
#include "products/vesk/library/Catalogue.h"

// Turning the patch sources into the browsable list.

namespace vesk::ui::library
{
void Catalogue::rebuildWith (const Data& catalogue, const std::vector<vesk::library::PatchSource>& sources)
{
    sounds.clear();
    sounds.reserve (sources.size() + 1);
    // The joined factory list's tags (core basses read "Legacy Bass").
    std::map<const juce::XmlElement*, juce::String> factoryTags;
    // Keyed by element address, which the joined list shares with the banks. The XML of a core
    // bass may still say "Bass", and the "Legacy Bass" retagging exists only in these joined
    // entries.
    for (const auto& entry : vesk::FactoryBank::allPresets())
        factoryTags[entry.element] = entry.presetTag;

    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto& source = sources[i];
        Sound sound;
        sound.name = source.name;
        // Position in `sources`, not in `sounds`: Init is inserted at the front later, so the
        // sound with index 0 ends up at sounds[1].
        sound.index = (int)i;
        juce::String tag;
        bool typeFromAttribute = false;

        if (source.file.getFullPathName().isNotEmpty() && source.file.existsAsFile())
        {
            sound.source = 2;
            sound.file = source.file;
            // The parsed root dies with this block, so `element` stays null for user sounds and no
            // pointer into it is kept. A file that does not parse is still listed, with the
            // default type.
            if (const auto root = juce::XmlDocument::parse (source.file))
            {
                tag = root->getStringAttribute ("presetTag", "Init");
                typeFromAttribute = sound.readPresetAttributes (*root);
            }
            sound.group = "Your sounds";
            sound.groupOrder = 7;
        }
        else if (source.packId.isNotEmpty())
        {
            sound.source = 1;
            sound.packId = source.packId;
            sound.pack = source.pack;
            sound.packName = source.pack != nullptr ? source.pack->name : source.packId;
            sound.element = source.element;
            sound.group = sound.packName;
            sound.groupOrder = 1;
        }
        else
        {
            sound.source = 0;
            sound.element = source.element;
        }

        if (sound.element != nullptr)
        {
            tag = sound.element->getStringAttribute ("presetTag", "Init");
            typeFromAttribute = sound.readPresetAttributes (*sound.element);
            for (int n = 1; n <= 4; ++n)
                if (const auto title = sound.element->getStringAttribute ("macroName" + juce::String (n));
                    title.isNotEmpty())
                    sound.macroNames.add (title);
        }
        if (sound.source == 0)
        {
            // Replaces the tag read from the XML, so it has to run before applyPresetTag.
            const auto found = factoryTags.find (sound.element);
            if (found != factoryTags.end())
                tag = found->second;
        }
        sound.applyPresetTag (tag, typeFromAttribute);

        // User sounds are left out because their key would be built with an empty pack, and a user
        // patch named like a factory one would take over the factory entry's details.
        if (sound.source != 2)
        {
            const auto found =
                catalogue.entries.find (catalogueKey (sound.source == 1 ? sound.packId : "", sound.name));
            if (found != catalogue.entries.end())
            {
                const auto& entry = found->second;
                if (vesk::library::soundTypes().contains (entry.type))
                    sound.type = entry.type;
                // Catalogue tags replace the preset's own tags and are not merged with them.
                if (!entry.tags.isEmpty())
                    sound.tags = entry.tags;
                if (entry.desc.isNotEmpty())
                    sound.desc = entry.desc;
                sound.rank = entry.rank;
                // For a factory sound this also undoes the tag's shelf: a core bass put on
                // "Legacy" with order 9 by its tag returns to "Factory" with order 0 unless its
                // entry says "legacy". A pack sound keeps its shelf.
                if (entry.group == "legacy")
                    sound.group = "Legacy", sound.groupOrder = 9;
                else if (sound.source == 0)
                    sound.group = "Factory", sound.groupOrder = 0;
            }
        }
        sounds.push_back (std::move (sound));
    }

    Sound init;
    init.source = 3;
    init.name = "Init";
    init.type = "Lead";
    init.rank = 0;
    init.index = -1;
    init.desc = "Start from scratch: one saw, everything else off.";
    sounds.insert (sounds.begin(), init);

    if (!catalogue.featured.empty())
    {
        int position = 0;
        // The position advances only on a match, so a key with no sound leaves no gap: for A,
        // missing, C the positions are A 0 and C 1. Init and user sounds are skipped because they
        // too would produce an empty-pack key.
        for (const auto& key : catalogue.featured)
            for (auto& sound : sounds)
                if ((sound.source == 0 || sound.source == 1) &&
                    catalogueKey (sound.source == 1 ? sound.packId : "", sound.name) == key)
                {
                    sound.featured = position++;
                    break;
                }
    }
    else
    {
        // With no featured list, the first 16 additions stand in, matched by element address so
        // that a core preset of the same name is not picked.
        const auto& additions = vesk::FactoryBank::additionsBank();
        for (size_t i = 0; i < additions.size() && i < 16; ++i)
            for (auto& sound : sounds)
                if (sound.source == 0 && sound.element == additions[i].element)
                {
                    sound.featured = (int)i;
                    break;
                }
    }

    tags = catalogue.tags;
    // Without a catalogue tag list, the tags are gathered from the sounds in list order, each
    // once.
    if (tags.isEmpty())
        for (const auto& sound : sounds)
            for (const auto& tag : sound.tags)
                tags.addIfNotAlreadyThere (tag);
}

juce::String typeOfPatch (const juce::String& packId, const juce::String& name, const juce::XmlElement* element,
                          const juce::String& tag)
{
    Sound sound;
    // The order of precedence is catalogue type, then presetType, then tag, then the default
    // "Lead". With presetType "Pad" and tag "Bass" the result is "Pad", unless the catalogue entry
    // names a valid type.
    const bool typeFromAttribute = element != nullptr && sound.readPresetAttributes (*element);
    sound.applyPresetTag (tag, typeFromAttribute);
    const auto& entries = Catalogue::data().entries;
    const auto found = entries.find (catalogueKey (packId, name));
    if (found != entries.end() && vesk::library::soundTypes().contains (found->second.type))
        sound.type = found->second.type;
    return sound.type;
}
} // namespace vesk::ui::library
