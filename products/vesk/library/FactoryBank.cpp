/*
 * Parses the embedded factory banks into preset entries and serves them as separate lists, as one
 * joined list and by name. The banks and the joined list are built on first use and then kept,
 * which matters because entries hold raw pointers into their bank's XML document.
 */
#include "products/vesk/library/FactoryBank.h"

#include "products/vesk/library/FactoryData.h"

#include <cstring>

namespace vesk
{
FactoryBank::FactoryBank (const char* data, int size)
{
    juce::String text;
    // A negative size means null-terminated text. Null data or a zero size leaves the text empty,
    // and a document that fails to parse gives a bank with no entries.
    if (data != nullptr && size != 0)
        text = size < 0 ? juce::String::fromUTF8 (data) : juce::String::fromUTF8 (data, size);
    document = juce::XmlDocument::parse (text);
    if (document == nullptr)
        return;
    for (const auto* child : document->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("VESKPRESET"))
            entries.push_back ({ child->getStringAttribute ("presetName"), child->getStringAttribute ("presetTag"),
                                 child->getIntAttribute ("mpe") != 0, child });
}

const std::vector<FactoryBank::Entry>& FactoryBank::coreBank()
{
    static const FactoryBank bank (veskCoreBankText, veskCoreBankTextSize);
    return bank.entries;
}

const std::vector<FactoryBank::Entry>& FactoryBank::additionsBank()
{
    static const FactoryBank bank (veskAdditionsBankText, veskAdditionsBankTextSize);
    return bank.entries;
}

std::vector<FactoryBank::Entry> FactoryBank::join (const std::vector<Entry>& core, const std::vector<Entry>& additions)
{
    bool additionsHaveBass = false;
    for (const auto& entry : additions)
        additionsHaveBass = additionsHaveBass || entry.presetTag == "Bass";

    std::vector<Entry> all;
    all.reserve (core.size() + additions.size());
    // Iterates by copy so the retagging stays out of the core bank. If the additions hold a
    // "Bass", a core "Bass" becomes "Legacy Bass"; otherwise the tags pass through unchanged.
    for (auto entry : core)
    {
        if (additionsHaveBass && entry.presetTag == "Bass")
            entry.presetTag = "Legacy Bass";
        all.push_back (entry);
    }
    all.insert (all.end(), additions.begin(), additions.end());
    return all;
}

const std::vector<FactoryBank::Entry>& FactoryBank::allPresets()
{
    static const std::vector<Entry> all = join (coreBank(), additionsBank());
    return all;
}

const juce::XmlElement* FactoryBank::findFactoryPreset (const juce::String& name)
{
    // Additions are searched first, so an addition hides a core preset of the same name, although
    // the joined list puts the core bank first.
    return findPreset (name, additionsBank(), coreBank());
}

const juce::XmlElement* FactoryBank::findPreset (const juce::String& name, const std::vector<Entry>& first,
                                                 const std::vector<Entry>& second)
{
    for (const auto* bank : { &first, &second })
        for (const auto& entry : *bank)
            if (entry.presetName == name)
                return entry.element;
    return nullptr;
}
} // namespace vesk
