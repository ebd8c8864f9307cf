#include "shared/services/presetmenu/PresetMenuItems.h"

#include "shared/services/presetmenu/PresetMenuConstants.h"

namespace talvane::presets
{
bool sameName (const std::string& entryName, const juce::String& current)
{
    if (current.isEmpty())
        return false;
    return juce::String::fromUTF8 (entryName.data(), (int)entryName.size()) == current;
}

juce::PopupMenu addEntryItems (const std::vector<Entry>& entries, int firstId, bool enabled)
{
    juce::PopupMenu menu;
    for (size_t i = 0; i < entries.size(); ++i)
        menu.addItem (firstId + (int)i, juce::String::fromUTF8 (entries[i].name.data(), (int)entries[i].name.size()),
                      enabled, false);
    return menu;
}

std::vector<Entry> limitEntries (std::vector<Entry>&& list)
{
    if (list.size() > (size_t)menu::kMaxEntries)
        list.resize ((size_t)menu::kMaxEntries);
    return std::move (list);
}
} // namespace talvane::presets
