#pragma once

#include "products/vesk/library/ExpansionPack.h"

#include <vector>

namespace vesk::library
{
// One loadable sound: a factory preset, a pack preset or a user preset file.
struct PatchSource
{
    juce::String name;
    juce::String packId;                           // pack presets only
    const juce::XmlElement* element = nullptr;     // factory and pack presets
    std::shared_ptr<vesk::ui::ExpansionPack> pack; // pack presets only
    juce::File file;                               // user presets only
};

// The packs loaded in this process, shared by every plug-in instance. The
// lock is held from the fingerprint check through a whole folder scan.
class PackRegistry
{
public:
    struct SkippedFile
    {
        juce::File file;
        juce::String message;
        bool replaced = false; // another copy of the same pack won
    };

    struct PackPreset
    {
        std::shared_ptr<vesk::ui::ExpansionPack> pack;
        juce::String presetName, presetTag;
        bool mpe = false;
        const juce::XmlElement* element = nullptr;
    };

    static PackRegistry& instance();

    std::vector<PackPreset> presets() const;
    std::vector<std::shared_ptr<vesk::ui::ExpansionPack>> packs() const;
    std::vector<SkippedFile> skippedFiles() const;

    // Rescans the folders when their fingerprint changed since the last scan.
    void refresh (const juce::Array<juce::File>& folders);

    // Files read by scans so far (a rescan reads every file again).
    int filesRead() const;

private:
    PackRegistry() = default;

    juce::CriticalSection lock;
    std::vector<std::shared_ptr<vesk::ui::ExpansionPack>> packList;
    std::vector<SkippedFile> skipped;
    juce::String signature;
    bool scanned = false;
    int readCount = 0;
};

// The folders' fingerprint: each folder's path, then each "*.xml" file's
// name, size and modification time.
juce::String expansionSignature (const juce::Array<juce::File>& folders);

// Every loadable sound in library order: factory presets, pack presets (packs
// by name), user preset files (by path). Rescans the packs when needed.
std::vector<PatchSource> scanExpansions();
} // namespace vesk::library
