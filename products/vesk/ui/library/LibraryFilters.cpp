/*
 * Tests a sound against the search, tags, shelf, type and pack, and compares two catalogue indices
 * for sorting. The counts share the list's predicates, but countFor leaves out the current choice
 * of the kind it counts, so its number is what switching to that value would list while the other
 * choices stay.
 */
#include "products/vesk/ui/library/LibraryView.h"

// Which sounds the library lists, how many each choice would give, and the
// order of the list.

namespace vesk::ui::library
{
bool LibraryView::matchesSearchAndTags (const Sound& sound) const
{
    const auto search = searchField.getText().trim();
    if (search.isNotEmpty())
    {
        const auto has = [&search] (const juce::String& field) { return field.containsIgnoreCase (search); };
        // Joining group and type lets one search span both: for group "Air" and type "Pad", "air
        // pad" matches although neither field holds it alone.
        if (!has (sound.name) && !has (sound.type) && !has (sound.group) && !has (sound.group + " " + sound.type) &&
            !has (sound.tags.joinIntoString (" ")) && !has (sound.desc))
            return false;
    }
    // Every selected tag must be present, so each further tag can only narrow the list.
    for (const auto& tag : selectedTags)
        if (!sound.tags.contains (tag))
            return false;
    return true;
}

bool LibraryView::passesShelf (const Sound& sound, int shelfNumber) const
{
    if (shelfNumber == featuredShelf)
        return sound.featured >= 0;
    if (shelfNumber == favouritesShelf)
        return catalogue.favourites.contains (sound.key());
    return true;
}

bool LibraryView::passesFilters (const Sound& sound) const
{
    return matchesSearchAndTags (sound) && passesShelf (sound, shelf) &&
           (typeFilter.isEmpty() || typeFilter == sound.type) && (packFilter.isEmpty() || packFilter == sound.group);
}

int LibraryView::countFor (int kind, const juce::String& value) const
{
    return catalogue.countMatching (
        [&] (const Sound& sound)
        {
            if (!matchesSearchAndTags (sound))
                return false;
            const bool typeOk = typeFilter.isEmpty() || typeFilter == sound.type;
            const bool packOk = packFilter.isEmpty() || packFilter == sound.group;
            // Kind 0 takes a shelf number as text, 1 a type and 2 a pack. With the type filter on
            // Bass, kind 1 with "Pad" skips typeOk and counts the Pad sounds instead of giving 0.
            switch (kind)
            {
            case 0:
                return passesShelf (sound, value.getIntValue()) && typeOk && packOk;
            case 1:
                return passesShelf (sound, shelf) && sound.type == value && packOk;
            case 2:
                return passesShelf (sound, shelf) && sound.group == value && typeOk;
            default:
                return false;
            }
        });
}

int LibraryView::countWithTag (const juce::String& tag) const
{
    // The tags already selected still apply, so this is the list's size after adding the tag; for
    // a selected tag it equals the present size.
    return catalogue.countMatching ([&] (const Sound& sound)
                                    { return passesFilters (sound) && sound.tags.contains (tag); });
}

int LibraryView::typeOrder (const Sound& sound)
{
    return vesk::library::soundTypes().indexOf (sound.type);
}

bool LibraryView::sortsBefore (int ia, int ib) const
{
    const auto& a = catalogue.sounds[(size_t)ia];
    const auto& b = catalogue.sounds[(size_t)ib];
    // Sounds with source 3 come first in every sort order; the rules below only order sounds on
    // the same side of this split.
    if ((a.source == 3) != (b.source == 3))
        return a.source == 3;
    if (sortOrder == 1)
        return a.name.compareNatural (b.name, false) < 0;
    if (sortOrder == 2)
    {
        if (a.groupOrder != b.groupOrder)
            return a.groupOrder < b.groupOrder;
        if (a.group != b.group)
            return a.group.compare (b.group) < 0;
        return a.index < b.index;
    }
    if (shelf == featuredShelf)
        return a.featured < b.featured;
    // This outranks the type: a sound with groupOrder 9 or more follows one with groupOrder 2
    // whatever their types are.
    const bool legacyA = a.groupOrder >= 9, legacyB = b.groupOrder >= 9;
    if (legacyA != legacyB)
        return legacyB;
    // A type missing from soundTypes has index -1 and so sorts ahead of the known types.
    if (typeOrder (a) != typeOrder (b))
        return typeOrder (a) < typeOrder (b);
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return a.index < b.index;
}
} // namespace vesk::ui::library
