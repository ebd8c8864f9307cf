#pragma once

#include "products/vesk/library/FactoryBank.h"

#include <memory>

namespace vesk::ui
{
// One accepted expansion pack: its validated identity, the parsed document
// its presets point into, and what was left out while reading it. Shared by
// the registry and every sound taken from it.
struct ExpansionPack
{
    juce::String id, name, version, author;
    juce::File file;
    std::unique_ptr<juce::XmlElement> document;
    juce::StringArray notes;
    std::vector<vesk::FactoryBank::Entry> presets;
    int skipped = 0;
};
} // namespace vesk::ui

// Reading one pack file. Every problem comes back as a short lower-case
// phrase; nothing throws.
namespace vesk::library
{
constexpr int maxPackFiles = 256;
constexpr int maxPackPresets = 4096;
constexpr juce::int64 maxPackBytes = 16 * 1024 * 1024;
constexpr int highestBankVersion = 3;

// Empty when the pack was accepted, else why the whole file was rejected.
// Declarations (DTDs, entities) are refused before the text is parsed.
juce::String readPack (const juce::String& text, vesk::ui::ExpansionPack& pack);

// Reads a pack file (size limits, then readPack); sets `pack.file`.
juce::String readPackFile (const juce::File& file, vesk::ui::ExpansionPack& pack);

// Empty when the preset may be kept (after dropping its bad `T` children,
// each with a note), else why it is skipped.
juce::String checkPresetChildren (juce::XmlElement& preset, const juce::String& presetName, juce::StringArray& notes);

// -1, 0 or 1: `other` older, equal or newer than `current` (dotted numbers,
// "1.10" after "1.9", "1.0" after "1.0-beta").
int compareVersions (const juce::String& other, const juce::String& current);

// Not empty, at most 80 code points, no control characters.
bool isDisplayName (const juce::String& text);
} // namespace vesk::library
