#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorlaAudioProcessor;

// The equaliser's own user presets: one ".tnqx" file per preset, the parameter tree's XML with the preset's
// name in "trennicPresetName". Functions take the folder so tests never touch the user's home.
namespace corla::ui
{
// "Talvane/Trennic EQ/Presets" under the user's application-data folder; created only by a save.
juce::File userPresetFolder();

// The file a preset name saves to: the trimmed name made a legal file name, plus ".tnqx".
juce::File userPresetFile (const juce::String& name, const juce::File& folder);

// The ".tnqx" files directly in the folder, by file name ignoring case; none when the folder is missing.
juce::Array<juce::File> listUserPresetFiles (const juce::File& folder);

// Writes the tree under the trimmed name; a failure carries the sentence the user is shown.
juce::Result saveUserPreset (const juce::String& name, const juce::ValueTree& tree, const juce::File& folder);

// The stored "trennicPresetName", else the file name without its extension.
juce::String readUserPresetName (const juce::File& file);

// Makes a preset file's tree live and shows its name; false (and nothing changed) for a missing file, text
// that is not XML, or a root that is not the parameter tree.
bool loadUserPreset (const juce::File& file, CorlaAudioProcessor& processor);

// The preset menu's item ids.
namespace presetMenu
{
inline constexpr int save = 1, showFolder = 2, factoryBase = 100, userBase = 500;
}

// Factory presets, then the user's (when there are any), then "Save current as..." and "Show presets folder";
// the shown name ticks every item that carries it.
juce::PopupMenu buildPresetMenu (const juce::String& shownName, const juce::Array<juce::File>& userFiles,
                                 bool folderExists);
} // namespace corla::ui
