/*
 * Checks the embedded factory banks and the code that parses, joins and searches them. Real banks
 * are checked for their totals and for presets that fit the parameter, modulation and wavetable
 * tables; short XML literals, parsed through bankOf, cover the rules for edge cases. An entry
 * carries its name, tag and MPE flag next to a pointer to its XML element. Joining may change the
 * tag in an entry but keeps that pointer, so several tests compare addresses to tell which preset
 * they got.
 */
#include "products/vesk/library/FactoryBank.h"
#include "products/vesk/engine/WavetableFactory.h"
#include "products/vesk/processor/ModRoutes.h"
#include "products/vesk/processor/VeskParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace factory_bank_test
{
// A length of -1 makes the bank read up to the terminating zero.
vesk::FactoryBank bankOf (const char* text)
{
    return vesk::FactoryBank (text, -1);
}

// Tags are counted by exact spelling, so "Bass" and "bass" would be separate keys.
std::map<juce::String, int> tagCounts (const std::vector<vesk::FactoryBank::Entry>& entries)
{
    std::map<juce::String, int> counts;
    for (const auto& e : entries)
        ++counts[e.presetTag];
    return counts;
}
} // namespace factory_bank_test

using namespace factory_bank_test;

TEST (VeskFactoryBank, EmbeddedBanksHoldTheirPresets)
{
    const auto& core = vesk::FactoryBank::coreBank();
    const auto& additions = vesk::FactoryBank::additionsBank();
    const auto& all = vesk::FactoryBank::allPresets();
    // 554 and 129 add up to 683, so joining neither drops nor merges presets.
    ASSERT_EQ (core.size(), 554u);
    ASSERT_EQ (additions.size(), 129u);
    ASSERT_EQ (all.size(), 683u);

    const std::map<juce::String, int> coreTags{ { "Pad", 102 },  { "Bass", 90 },  { "Lead", 80 }, { "Keys", 78 },
                                                { "Glass", 78 }, { "Pluck", 70 }, { "FX", 40 },   { "Learn", 16 } };
    // Comparing whole maps also catches a tag that is not expected at all, not just a wrong count.
    EXPECT_EQ (tagCounts (core), coreTags);
    const std::map<juce::String, int> additionTags{
        { "Bass", 74 }, { "Lead", 19 }, { "Pad", 12 }, { "Keys", 12 }, { "Pluck", 12 }
    };
    EXPECT_EQ (tagCounts (additions), additionTags);

    int mpe = 0;
    for (const auto& e : core)
        mpe += e.mpe ? 1 : 0;
    EXPECT_EQ (mpe, 28);

    // Core basses show as "Legacy Bass" in the joined list, additions basses stay "Bass".
    const auto joined = tagCounts (all);
    EXPECT_EQ (joined.at ("Legacy Bass"), 90);
    EXPECT_EQ (joined.at ("Bass"), 74);
    // Core presets keep their order at the front of the joined list and still point at the same
    // elements, even where the tag shown has changed.
    for (size_t i = 0; i < core.size(); ++i)
        EXPECT_EQ (all[i].element, core[i].element);
}

TEST (VeskFactoryBank, GeneratedPresetsStayWithinTheFormat)
{
    const auto& table = vesk::parameterTable();
    const auto tables = vesk::WavetableFactory::names();
    std::set<juce::String> names;
    for (const auto& e : vesk::FactoryBank::allPresets())
    {
        // insert reports false for a name already in the set, so each name may occur once across
        // both banks.
        EXPECT_TRUE (names.insert (e.presetName).second) << e.presetName;
        int p = 0, r = 0, t = 0;
        for (const auto* child : e.element->getChildIterator())
        {
            if (child->hasTagName ("P"))
            {
                ++p;
                const int index = table.indexOf (child->getStringAttribute ("id"));
                // Stops the test on an unknown id, because the negative index would be used on the
                // table next.
                ASSERT_GE (index, 0) << e.presetName;
                const auto& spec = *table[index].spec;
                const double v = child->getDoubleAttribute ("v");
                // A choice runs from 0 to its count minus 1, so four choices allow 0 to 3. Numeric
                // kinds use their own range, and the remaining kinds run from 0 to 1.
                const double hi =
                    spec.kind == talvane::params::Kind::choice ? spec.choiceList.count - 1
                    : spec.kind == talvane::params::Kind::floating || spec.kind == talvane::params::Kind::integer
                        ? spec.range.end
                        : 1.0;
                const double lo =
                    spec.kind == talvane::params::Kind::floating || spec.kind == talvane::params::Kind::integer
                        ? spec.range.start
                        : 0.0;
                EXPECT_TRUE (v >= lo && v <= hi) << e.presetName << " " << child->getStringAttribute ("id");
            }
            else if (child->hasTagName ("R"))
            {
                ++r;
                EXPECT_TRUE (child->hasAttribute ("bipolar")) << e.presetName;
                // A source must resolve to something other than index 0, whereas 0 is a valid
                // destination and only a negative index fails.
                EXPECT_NE (vesk::modSourceIndex (child->getStringAttribute ("src")), 0) << e.presetName;
                EXPECT_GE (vesk::modDestinationIndex (child->getStringAttribute ("dst")), 0) << e.presetName;
            }
            else if (child->hasTagName ("T"))
            {
                ++t;
                EXPECT_TRUE (tables.contains (child->getStringAttribute ("table"))) << e.presetName;
            }
        }
        // The counters restart for each preset, so these limits apply to one preset and not to the
        // bank.
        EXPECT_LE (p, 68);
        EXPECT_LE (r, 12);
        EXPECT_LE (t, 2);
    }
}

TEST (VeskFactoryBank, LegacyBassRuleNeedsAnExactBassInTheAdditions)
{
    const auto core = bankOf (R"(<VESKBANK version="1"><VESKPRESET presetName="Old" presetTag="Bass"/>
                                 <VESKPRESET presetName="Lead" presetTag="Lead"/></VESKBANK>)");
    const auto withBass =
        bankOf (R"(<VESKBANK version="2"><VESKPRESET presetName="New" presetTag="Bass"/></VESKBANK>)");
    const auto lowerCase =
        bankOf (R"(<VESKBANK version="2"><VESKPRESET presetName="New" presetTag="bass"/></VESKBANK>)");

    const auto renamed = vesk::FactoryBank::join (core.entries, withBass.entries);
    ASSERT_EQ (renamed.size(), 3u);
    EXPECT_EQ (renamed[0].presetTag, "Legacy Bass");
    EXPECT_EQ (renamed[1].presetTag, "Lead");
    EXPECT_EQ (renamed[2].presetTag, "Bass");
    EXPECT_EQ (core.entries[0].element->getStringAttribute ("presetTag"), "Bass"); // the document is unchanged

    // The lower-case "bass" in the additions does not trigger the renaming, so the core preset
    // keeps its tag.
    const auto kept = vesk::FactoryBank::join (core.entries, lowerCase.entries);
    EXPECT_EQ (kept[0].presetTag, "Bass");
}

TEST (VeskFactoryBank, EntriesAreVeskPresetChildrenInAnyCase)
{
    // The root's name does not matter and the element name matches in any case, but <PRESET> is
    // not an entry. Names keep their spaces, a missing name is read as empty, and an mpe of 2
    // counts as true.
    const auto bank = bankOf (R"(<?xml version="1.0"?><!-- note --><OTHERROOT>
        <VeskPreset presetName=" Spaced " presetTag="Pad" mpe="2"/>
        <PRESET presetName="Not an entry"/>
        <VESKPRESET/>
      </OTHERROOT>)");
    ASSERT_EQ (bank.entries.size(), 2u);
    EXPECT_EQ (bank.entries[0].presetName, " Spaced ");
    EXPECT_TRUE (bank.entries[0].mpe);
    EXPECT_EQ (bank.entries[1].presetName, "");
    EXPECT_FALSE (bank.entries[1].mpe);

    // Null or cut-off text gives an empty bank, even with a nonzero length.
    EXPECT_TRUE (vesk::FactoryBank (nullptr, 10).entries.empty());
    EXPECT_TRUE (bankOf ("<VESKBANK><VESKPRESET").entries.empty());
    const char text[] = "<B><VESKPRESET presetName=\"A\"/></B>trailing";
    // The first 35 characters end exactly at </B>, so the text after it is never parsed.
    EXPECT_EQ (vesk::FactoryBank (text, 35).entries.size(), 1u);
}

TEST (VeskFactoryBank, LookupPrefersTheAdditions)
{
    const auto first = bankOf (R"(<B><VESKPRESET presetName="Slow Pour" presetTag="first"/></B>)");
    // The spelling that differs only in case comes first, so a search that ignored case would
    // return the wrong element.
    const auto second = bankOf (R"(<B><VESKPRESET presetName="slow pour"/><VESKPRESET presetName="Slow Pour"/></B>)");
    EXPECT_EQ (vesk::FactoryBank::findPreset ("Slow Pour", first.entries, second.entries), first.entries[0].element);
    EXPECT_EQ (vesk::FactoryBank::findPreset ("Slow Pour", {}, second.entries), second.entries[1].element);
    // Part of a name is no match and gives null.
    EXPECT_EQ (vesk::FactoryBank::findPreset ("Slow", first.entries, second.entries), nullptr);

    const auto* slowPour = vesk::FactoryBank::findFactoryPreset ("Slow Pour");
    ASSERT_NE (slowPour, nullptr);
    EXPECT_EQ (slowPour->getStringAttribute ("presetTag"), "Pad");
}
