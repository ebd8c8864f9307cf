/*
 * Turns stored entries into menu text and items, and cuts a listing so that ids built from
 * positions stay inside their range.
 */
#include "shared/services/presetmenu/PresetMenuItems.h"

#include "shared/services/presetmenu/PresetMenuConstants.h"

namespace talvane::presets
{
juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int)text.size());
}

bool sameName (const std::string& entryName, const juce::String& current)
{
    if (current.isEmpty())
        return false;
    return fromUtf8 (entryName) == current;
}

juce::PopupMenu addEntryItems (const std::vector<Entry>& entries, int firstId, bool enabled)
{
    juce::PopupMenu menu;
    for (size_t i = 0; i < entries.size(); ++i)
        menu.addItem (firstId + (int)i, fromUtf8 (entries[i].name), enabled, false);
    return menu;
}

std::vector<Entry> limitEntries (std::vector<Entry>&& list)
{
    // With 400 entries the last load id is 499; a 401st would get 500, which is the first rename
    // id.
    if (list.size() > (size_t)menu::kMaxEntries)
        list.resize ((size_t)menu::kMaxEntries);
    return std::move (list);
}
} // namespace talvane::presets
