/*
 * Expands a product's compact entries into one record per host parameter, then builds the JUCE
 * parameter objects from those records. The constructor fills the records by position and indexes
 * their IDs; createLayout later walks them in order and calls createParameter for each. The
 * records point into the caller's entry array instead of copying it, so that array must outlive
 * both the table and the parameters whose parsers refer to it.
 */
#include "shared/processor/ParameterTable.h"

#include "shared/processor/BoolParam.h"

#include <memory>
#include <type_traits>

namespace talvane::params
{
namespace
{
// "#" in a repeated member's ID is its number; in its name, its instance name
// when the group has them, else the number.
juce::String expand (const char* pattern, const Entry& e, int instance, bool isName)
{
    const auto text = juce::String::fromUTF8 (pattern);
    // A single entry without instance names keeps its pattern unchanged, even if it contains a
    // "#".
    if (e.count == 1 && e.instanceNames == nullptr)
        return text;

    // With firstNumber 1, instance 2 gives "3". Names from instanceNames go into the display name
    // only, so IDs stay numbered; that array needs one item per instance.
    const auto replacement = isName && e.instanceNames != nullptr
                                 ? juce::String (juce::CharPointer_UTF8 (e.instanceNames[instance]))
                                 : juce::String (e.firstNumber + instance);
    return text.replace ("#", replacement);
}

// The parameter a parser asks for its current value, filled in right after
// the parameter is made (the parser lives inside it, so it never outlives it).
using ParameterHandle = std::shared_ptr<juce::RangedAudioParameter*>;

// The entry's own parser as a kind's text-to-value function returning Result.
template <typename Result>
std::function<Result (const juce::String&)> parser (const Spec& spec, float defaultValue, const ParameterHandle& handle)
{
    // The spec is held by reference and must outlive the parameter; the handle is copied, which
    // keeps the shared pointer slot alive as long as the parser.
    return [&spec, defaultValue, handle] (const juce::String& text)
    {
        const auto* parameter = *handle;
        // The handle is still null while the parameter is being constructed, so the default stands
        // in as the current value until then.
        const float current = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : defaultValue;
        // The parser works in real values; the branches below adapt its result to the kind, so 1.6
        // becomes index 2 for a choice and true for a switch.
        const float value = spec.parse (text, current, spec);
        if constexpr (std::is_same_v<Result, bool>)
            return value >= 0.5f;
        else if constexpr (std::is_same_v<Result, int>)
            return juce::roundToInt (value);
        else
            return value;
    };
}

// Fills the handle once the parameter exists, which is what gives its parser access to the current
// value.
template <typename Parameter>
std::unique_ptr<juce::RangedAudioParameter> handing (std::unique_ptr<Parameter> made, const ParameterHandle& handle)
{
    *handle = made.get();
    // Moving ownership to the base-class pointer does not move the object, so the address in the
    // handle stays valid.
    return made;
}

template <typename Attributes> Attributes withGeneral (const Spec& spec)
{
    // Automation is stored as a negative flag, so a spec with no flags set is automatable.
    return Attributes()
        .withLabel (juce::String (juce::CharPointer_UTF8 (spec.label)))
        .withAutomatable ((spec.flags & notAutomatable) == 0)
        .withMeta ((spec.flags & meta) != 0)
        .withInverted ((spec.flags & inverted) != 0);
}
} // namespace

juce::NormalisableRange<float> makeRange (const Range& r)
{
    juce::NormalisableRange<float> range (r.start, r.end, r.step, r.skew);
    // Replaces the skew passed above with one that puts the centre at normalised 0.5: for 0 to 100
    // with centre 25, the skew becomes 0.5.
    if (r.skewForCentre)
        range.setSkewForCentre (r.centre);
    return range;
}

ParameterTable::ParameterTable (const Entry* entries, int numEntries)
{
    // Counts the instances first, so the vector gets its final size once and can then be filled in
    // any order.
    int total = 0;
    for (int k = 0; k < numEntries; ++k)
        total += entries[k].count;
    parameters.resize ((size_t)total);

    for (int k = 0; k < numEntries; ++k)
    {
        const auto& e = entries[k];
        for (int i = 0; i < e.count; ++i)
        {
            // Index 10 with stride 4 and count 3 fills positions 10, 14 and 18.
            const int position = e.index + i * e.stride;
            // Positions must be in range and used once, leaving no gaps, because createParameter
            // dereferences the spec of the position it is given. coversEveryPosition can prove
            // this at compile time.
            jassert (position >= 0 && position < total && parameters[(size_t)position].spec == nullptr);
            if (position < 0 || position >= total)
                continue;

            auto& p = parameters[(size_t)position];
            p.id = expand (e.spec.id, e, i, false);
            p.name = expand (e.spec.name, e, i, true);
            p.spec = &e.spec;
            p.instance = i;
            // When instanceDefaults is set, it must hold one value per instance.
            p.defaultValue = e.instanceDefaults != nullptr ? e.instanceDefaults[i] : e.spec.defaultValue;
        }
    }

    // Runs after all records are filled, so it sees final IDs. If two IDs were equal, emplace
    // would keep the lower position.
    for (int i = 0; i < total; ++i)
        positions.emplace (parameters[(size_t)i].id, i);
}

int ParameterTable::indexOf (const juce::String& parameterId) const
{
    const auto found = positions.find (parameterId);
    return found != positions.end() ? found->second : -1;
}

std::unique_ptr<juce::RangedAudioParameter> ParameterTable::createParameter (int index) const
{
    // The index is not checked; it must lie between 0 and size() - 1.
    const auto& p = parameters[(size_t)index];
    const auto& spec = *p.spec;
    const juce::ParameterID parameterId{ p.id, spec.versionHint };

    // The parser has to go into the attributes before the parameter exists, so it gets this empty
    // slot, which handing fills afterwards. Each parameter has its own.
    const auto handle = std::make_shared<juce::RangedAudioParameter*> (nullptr);

    switch (spec.kind)
    {
    case Kind::floating:
    {
        auto attributes = withGeneral<juce::AudioParameterFloatAttributes> (spec);
        if (spec.toText != nullptr)
            attributes = attributes.withStringFromValueFunction (spec.toText);
        // The entry's own parser takes precedence over fromText; with neither, JUCE's default text
        // parsing stays in place.
        if (spec.parse != nullptr)
            attributes = attributes.withValueFromStringFunction (parser<float> (spec, p.defaultValue, handle));
        else if (spec.fromText != nullptr)
            attributes = attributes.withValueFromStringFunction (spec.fromText);
        return handing (std::make_unique<juce::AudioParameterFloat> (parameterId, p.name, makeRange (spec.range),
                                                                     p.defaultValue, attributes),
                        handle);
    }
    case Kind::choice:
    {
        juce::StringArray list;
        for (int i = 0; i < spec.choiceList.count; ++i)
            list.add (juce::CharPointer_UTF8 (spec.choiceList.items[i]));
        auto attributes = withGeneral<juce::AudioParameterChoiceAttributes> (spec);
        if (spec.parse != nullptr)
            attributes = attributes.withValueFromStringFunction (parser<int> (spec, p.defaultValue, handle));
        return handing (
            std::make_unique<juce::AudioParameterChoice> (parameterId, p.name, list, (int)p.defaultValue, attributes),
            handle);
    }
    case Kind::toggle:
    case Kind::onOff:
    {
        auto attributes = withGeneral<juce::AudioParameterBoolAttributes> (spec);
        if (spec.parse != nullptr)
            attributes = attributes.withValueFromStringFunction (parser<bool> (spec, p.defaultValue, handle));
        // Both switch kinds share the attributes and the 0.5 default threshold; only the class
        // differs, and BoolParam is the one that stores exactly 0 or 1.
        if (spec.kind == Kind::onOff)
            return handing (std::make_unique<BoolParam> (parameterId, p.name, p.defaultValue >= 0.5f, attributes),
                            handle);
        return handing (
            std::make_unique<juce::AudioParameterBool> (parameterId, p.name, p.defaultValue >= 0.5f, attributes),
            handle);
    }
    case Kind::integer:
        return std::make_unique<juce::AudioParameterInt> (parameterId, p.name, (int)spec.range.start,
                                                          (int)spec.range.end, (int)p.defaultValue,
                                                          withGeneral<juce::AudioParameterIntAttributes> (spec));
    }
    // Reached only if kind holds a value outside the enum.
    return nullptr;
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterTable::createLayout() const
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Adding in table order makes the host's parameter order match the table positions.
    for (int i = 0; i < size(); ++i)
        layout.add (createParameter (i));
    return layout;
}
} // namespace talvane::params
