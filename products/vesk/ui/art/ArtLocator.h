#pragma once

#include "products/vesk/ui/art/LocatorSearch.h"

#include <juce_graphics/juce_graphics.h>

// The process's artwork folder: found once (the processor's constructor asks
// first), never searched again; files are read out of it by name.
namespace vesk::ui::art
{
// The resolved folder (an empty path when none). Thread-safe; the first call
// searches and logs, concurrent first callers wait for it.
const juce::File& artworkFolder();

// The resolved location with its source text.
const Location& artworkLocation();

// The whole named file of the folder; empty when the folder is missing or the
// file is missing, unreadable or empty. The process's first miss is logged.
juce::MemoryBlock readFile (const juce::String& name);

// readFile, decoded with JUCE's image formats; null when empty, 4 bytes or
// fewer, or not understood.
juce::Image loadImage (const juce::String& name);

// Decodes artwork bytes as loadImage does.
juce::Image decodeImage (const juce::MemoryBlock& data);

// The folder's artwork files, listed once (LocatorSearch.h, listArtFiles).
const juce::StringArray& folderFiles();

// "Vesk: " + message through JUCE's logger.
void log (const juce::String& message);
} // namespace vesk::ui::art
