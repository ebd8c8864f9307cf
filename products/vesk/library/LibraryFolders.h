#pragma once

#include <juce_core/juce_core.h>

// Where the sound library keeps its files: "Talvane Audio/Vesk" inside the
// platform's application-data folder (XDG_CONFIG_HOME or ~/.config here).
// Tests point that folder elsewhere through the environment.
namespace vesk::library
{
// "…/Talvane Audio/Vesk"; an empty path when the data folder is unknown.
juce::File libraryFolder();

// The one candidate: "…/Talvane Audio/Vesk/Presets".
juce::Array<juce::File> userPresetFolderCandidates();

// The first candidate that is (or can be made) a writable folder, else the
// first candidate; empty without a candidate. Creates the folder when missing.
juce::File userPresetFolder();

// The user preset files (".veskpreset", files only, not recursive), by full
// path ignoring case, one per name ignoring case.
juce::Array<juce::File> listUserPresets();

// The one expansion folder "…/Talvane Audio/Vesk/Expansions" (never created
// here); empty when the data folder is unknown.
juce::Array<juce::File> expansionFolders();

// "Favourites.txt" beside the user preset folder.
juce::File favouritesFile();

// The name a user preset file stands for: up to its last "." unless that is
// its first character ("Warm.old.veskpreset" is "Warm.old").
juce::String presetNameOfFile (const juce::File& file);

// Sorts files by full path, ignoring case.
void sortByPath (juce::Array<juce::File>& files);
} // namespace vesk::library
