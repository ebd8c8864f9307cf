#pragma once

#include "shared/services/presets/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace talvane::presets
{
// A UTF-8 name or message as text for the interface.
juce::String fromUtf8 (const std::string& text);

// False when current is empty, else whether the entry's name (UTF-8) equals
// it exactly, letter case included.
bool sameName (const std::string& entryName, const juce::String& current);

// One item per entry with id firstId + i, never ticked.
juce::PopupMenu addEntryItems (const std::vector<Entry>& entries, int firstId, bool enabled);

// A listing cut to the entries a menu can address.
std::vector<Entry> limitEntries (std::vector<Entry>&& list);
} // namespace talvane::presets
