#pragma once

#include "products/vesk/library/PackRegistry.h"

#include <functional>
#include <map>

namespace vesk::library
{
// The seven sound types in shelf order.
const juce::StringArray& soundTypes();
} // namespace vesk::library

// What the library browser lists: every loadable sound with its type, tags,
// shelf, rank, description, featured position and favourite star. Message
// thread; the embedded catalogue data is read once and shared.
namespace vesk::ui::library
{
juce::String catalogueKey (const juce::String& pack, const juce::String& name);

struct Sound
{
    int source = 0; // 0 factory, 1 pack, 2 user, 3 init
    juce::String name, packId, packName;
    juce::String type = "Lead";
    juce::StringArray tags;
    juce::String group = "Factory";
    int groupOrder = 0;
    int rank = 1048576;
    int index = 0;
    int featured = -1;
    juce::String desc;
    juce::StringArray macroNames;
    const juce::XmlElement* element = nullptr;
    std::shared_ptr<vesk::ui::ExpansionPack> pack;
    juce::File file;

    // "factory|", pack id + "|", "user|" or "init|", then the name.
    juce::String key() const;

    // presetType, presetTags and presetDesc; true when presetType is a sound type.
    bool readPresetAttributes (const juce::XmlElement& element);
    void applyPresetTag (const juce::String& tag, bool typeFromAttribute);
};

struct Favourites : juce::StringArray
{
    bool contains (const juce::String& key) const { return juce::StringArray::contains (key, false); }
};

class Catalogue
{
public:
    struct Entry
    {
        juce::String type, group, desc;
        juce::StringArray tags;
        int rank = 1048576;
    };

    struct PackInfo
    {
        juce::String name, latest;
    };

    struct Data
    {
        std::map<juce::String, Entry> entries;
        std::vector<juce::String> featured;
        juce::StringArray tags;
        std::map<juce::String, PackInfo> packs;
    };

    // The embedded catalogue, read on first use.
    static const Data& data();
    // Replaces `into` with what the JSON holds (empty when it is not an object).
    static void read (const juce::String& json, Data& into);

    // Favourites, sounds and tags anew from the patch sources.
    void rebuild();
    void rebuildWith (const Data& catalogue, const std::vector<vesk::library::PatchSource>& sources);

    int countMatching (std::function<bool (const Sound&)> predicate) const;

    // Stars or unstars a sound and writes the favourites file; false when the
    // file could not be replaced (the list in memory changes either way).
    bool toggleFavourite (const Sound& sound);

    std::vector<Sound> sounds;
    Favourites favourites;
    juce::StringArray tags;
};

// Reads the favourites file: one key per line, blank lines skipped.
Favourites readFavourites (const juce::File& file);
// Writes the keys with "\r\n" after each (an empty list writes one line end),
// through a temporary file that replaces the old one only once complete.
bool writeFavourites (const juce::File& file, const juce::StringArray& keys);

// The type word shown for a factory or pack patch.
juce::String typeOfPatch (const juce::String& packId, const juce::String& name, const juce::XmlElement* element,
                          const juce::String& tag);
} // namespace vesk::ui::library
