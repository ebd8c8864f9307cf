/*
 * Turns the header's constexpr tables into runtime objects and builds the ID and name strings of
 * single bands. The table and the lists are function-local statics, so they exist from the first
 * call on and their references stay valid.
 */
#include "products/trennic/TrennicParameters.h"

namespace corla
{
namespace
{
// The array length is deduced, so a label added in the header reaches the list without a change
// here.
template <size_t N> juce::StringArray listOf (const char* const (&items)[N])
{
    juce::StringArray list;
    for (const auto* item : items)
        list.add (juce::CharPointer_UTF8 (item));
    return list;
}
} // namespace

const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

// Has to spell the same ID as the table's "band#_" patterns, because upgradeParameterTree searches
// saved trees by it.
juce::String bandParamId (int index, const juce::String& suffix)
{
    return "band" + juce::String (index) + "_" + suffix;
}

juce::String bandParameterName (int index, const juce::String& label)
{
    return "Band " + juce::String (index + 1) + " " + label;
}

const juce::StringArray& bandTypeChoices()
{
    static const auto list = listOf (kBandTypes);
    return list;
}

const juce::StringArray& slopeChoices()
{
    static const auto list = listOf (kSlopes);
    return list;
}

const juce::StringArray& channelChoices()
{
    static const auto list = listOf (kChannels);
    return list;
}

const juce::StringArray& qualityChoices()
{
    static const auto list = listOf (kQualities);
    return list;
}

const std::vector<PresetBand>& defaultBands()
{
    static const std::vector<PresetBand> bands (std::begin (kDefaultBands), std::end (kDefaultBands));
    return bands;
}
} // namespace corla
