#include "shared/processor/ParameterTable.h"

#include "shared/processor/BoolParam.h"

namespace talvane::params
{
namespace
{
// "#" in a repeated member's ID is its number; in its name, its instance name
// when the group has them, else the number.
juce::String expand (const char* pattern, const Entry& e, int instance, bool isName)
{
    const auto text = juce::String::fromUTF8 (pattern);
    if (e.count == 1 && e.instanceNames == nullptr)
        return text;

    const auto replacement = isName && e.instanceNames != nullptr
                                 ? juce::String (juce::CharPointer_UTF8 (e.instanceNames[instance]))
                                 : juce::String (e.firstNumber + instance);
    return text.replace ("#", replacement);
}

template <typename Attributes> Attributes withGeneral (const Spec& spec)
{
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
    if (r.skewForCentre)
        range.setSkewForCentre (r.centre);
    return range;
}

ParameterTable::ParameterTable (const Entry* entries, int numEntries)
{
    int total = 0;
    for (int k = 0; k < numEntries; ++k)
        total += entries[k].count;
    parameters.resize ((size_t)total);

    for (int k = 0; k < numEntries; ++k)
    {
        const auto& e = entries[k];
        for (int i = 0; i < e.count; ++i)
        {
            const int position = e.index + i * e.stride;
            jassert (position >= 0 && position < total && parameters[(size_t)position].spec == nullptr);
            if (position < 0 || position >= total)
                continue;

            auto& p = parameters[(size_t)position];
            p.id = expand (e.spec.id, e, i, false);
            p.name = expand (e.spec.name, e, i, true);
            p.spec = &e.spec;
            p.instance = i;
            p.defaultValue = e.instanceDefaults != nullptr ? e.instanceDefaults[i] : e.spec.defaultValue;
        }
    }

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
    const auto& p = parameters[(size_t)index];
    const auto& spec = *p.spec;
    const juce::ParameterID parameterId{ p.id, spec.versionHint };

    switch (spec.kind)
    {
    case Kind::floating:
    {
        auto attributes = withGeneral<juce::AudioParameterFloatAttributes> (spec);
        if (spec.toText != nullptr)
            attributes = attributes.withStringFromValueFunction (spec.toText);
        if (spec.fromText != nullptr)
            attributes = attributes.withValueFromStringFunction (spec.fromText);
        return std::make_unique<juce::AudioParameterFloat> (parameterId, p.name, makeRange (spec.range), p.defaultValue,
                                                            attributes);
    }
    case Kind::choice:
    {
        juce::StringArray list;
        for (int i = 0; i < spec.choiceList.count; ++i)
            list.add (juce::CharPointer_UTF8 (spec.choiceList.items[i]));
        return std::make_unique<juce::AudioParameterChoice> (parameterId, p.name, list, (int)p.defaultValue,
                                                             withGeneral<juce::AudioParameterChoiceAttributes> (spec));
    }
    case Kind::toggle:
        return std::make_unique<juce::AudioParameterBool> (parameterId, p.name, p.defaultValue >= 0.5f,
                                                           withGeneral<juce::AudioParameterBoolAttributes> (spec));
    case Kind::onOff:
        return std::make_unique<BoolParam> (parameterId, p.name, p.defaultValue >= 0.5f,
                                            withGeneral<juce::AudioParameterBoolAttributes> (spec));
    case Kind::integer:
        return std::make_unique<juce::AudioParameterInt> (parameterId, p.name, (int)spec.range.start,
                                                          (int)spec.range.end, (int)p.defaultValue,
                                                          withGeneral<juce::AudioParameterIntAttributes> (spec));
    }
    return nullptr;
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterTable::createLayout() const
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < size(); ++i)
        layout.add (createParameter (i));
    return layout;
}
} // namespace talvane::params
