#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vesk
{
// One preset bank parsed from UTF-8 XML: a `VESKBANK` root (not checked)
// whose `VESKPRESET` children (any letter case) are the entries. Entries
// point into the bank's own document, so they live as long as the bank.
class FactoryBank
{
public:
    struct Entry
    {
        juce::String presetName; // as written, not trimmed
        juce::String presetTag;
        bool mpe = false;
        const juce::XmlElement* element = nullptr;
    };

    // `size` bytes of text; a null pointer or zero size reads as empty, a
    // negative size reads up to the terminating zero. Text that does not
    // parse gives no entries.
    FactoryBank (const char* data, int size);

    std::unique_ptr<juce::XmlElement> document;
    std::vector<Entry> entries;

    // The two embedded banks and the joined list of all factory presets (core
    // first), each parsed once on first use and kept for the process. Core
    // basses read "Legacy Bass" once the additions carry a "Bass" of their own.
    static const std::vector<Entry>& coreBank();
    static const std::vector<Entry>& additionsBank();
    static const std::vector<Entry>& allPresets();

    // Joins two banks by the rule above (the documents stay unchanged).
    static std::vector<Entry> join (const std::vector<Entry>& core, const std::vector<Entry>& additions);

    // The first preset named exactly `name`, additions first; null when none.
    static const juce::XmlElement* findFactoryPreset (const juce::String& name);
    static const juce::XmlElement* findPreset (const juce::String& name, const std::vector<Entry>& first,
                                               const std::vector<Entry>& second);
};
} // namespace vesk
