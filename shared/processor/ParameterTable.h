#pragma once

#include "shared/processor/ParameterSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_map>
#include <vector>

namespace talvane::params
{
// A product's constexpr entries expanded once into parameters in host order,
// each with its final ID, name and default. Built at first use and never
// changed, so any thread may read it.
class ParameterTable
{
public:
    struct Parameter
    {
        juce::String id;
        juce::String name;
        const Spec* spec = nullptr;
        float defaultValue = 0.0f;
        int instance = 0; // 0 outside repeated groups
    };

    template <std::size_t N> explicit ParameterTable (const Entry (&entries)[N]) : ParameterTable (entries, (int)N) {}

    ParameterTable (const Entry* entries, int numEntries);

    int size() const noexcept { return (int)parameters.size(); }
    const Parameter& operator[] (int index) const { return parameters[(size_t)index]; }
    const juce::String& id (int index) const { return parameters[(size_t)index].id; }

    // Position of an ID, or -1.
    int indexOf (const juce::String& id) const;

    // The host's parameter objects, in table order.
    juce::AudioProcessorValueTreeState::ParameterLayout createLayout() const;

    std::unique_ptr<juce::RangedAudioParameter> createParameter (int index) const;

private:
    std::vector<Parameter> parameters;
    std::unordered_map<juce::String, int> positions;
};

// The normalisable range a spec describes.
juce::NormalisableRange<float> makeRange (const Range& range);

template <typename Enum> const juce::String& id (const ParameterTable& table, Enum position)
{
    return table.id ((int)position);
}
} // namespace talvane::params
