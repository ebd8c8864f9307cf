#pragma once

#include "shared/services/presets/SharedName.h"

#include <juce_data_structures/juce_data_structures.h>

namespace talvane::presets
{
// Properties of a product's state root that carry the shown preset.
inline constexpr const char* kShownPresetKey = "tqlvShownPreset";
inline constexpr const char* kShownUserPresetKey = "tqlvShownUserPreset";
inline constexpr const char* kShownPresetCheckKey = "tqlvShownPresetCheck";

// Sets "tqlvShownPreset" when the index is 0 or more and "tqlvShownUserPreset"
// when the name is not empty; removes each otherwise, so no stale key survives.
void writeShownPreset (juce::ValueTree& state, const SharedName::Snapshot& shown);
void writeShownPreset (juce::XmlElement& state, const SharedName::Snapshot& shown);

// The check text stored beside a shown preset: the 64-bit hash (String::hashCode64) of
// "id=value;" for every PARAM child in order, in lower-case hex. A restore shows the preset
// only when the restored values give the same text, so edited values drop the name.
juce::String makeShownPresetCheck (const juce::ValueTree& state);

// Absent or negative index reads as -1, an absent name as empty.
SharedName::Snapshot readShownPreset (const juce::ValueTree& state);
SharedName::Snapshot readShownPreset (const juce::XmlElement& state);
} // namespace talvane::presets
