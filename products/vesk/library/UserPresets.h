#pragma once

#include <juce_core/juce_core.h>

class VeskAudioProcessor;

// Saving the current sound as a user patch: the library browser's save row
// calls this with the typed name and the chosen type word. Message thread.
namespace vesk::library
{
struct SaveResult
{
    bool saved = false;
    juce::String message; // "Saved under Your sounds." or why nothing was saved
};

// Checks the name, writes the state with its naming attributes to a
// temporary file (ending ".tmp", so a crash never leaves a listed sound) and
// publishes it under the name without ever replacing a file; on success the
// processor shows the new name.
SaveResult saveUserPreset (VeskAudioProcessor& processor, const juce::String& name, const juce::String& type);

// The name rules of the save row: not empty, at most 80 characters, not "."
// or "..", none of the file-path characters. Returns the message, empty when fine.
juce::String checkUserPresetName (const juce::String& trimmedName);
} // namespace vesk::library
