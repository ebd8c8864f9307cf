#pragma once

#include "shared/processor/ParameterTable.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace talvane::params
{
// The raw (real-valued) atomics of every parameter, looked up once by table
// position so the audio thread never builds or searches an ID.
class ParameterValues
{
public:
    ParameterValues (juce::AudioProcessorValueTreeState& tree, const ParameterTable& table)
    {
        raw.reserve ((size_t)table.size());
        defaults.reserve ((size_t)table.size());
        for (int i = 0; i < table.size(); ++i)
        {
            auto* value = tree.getRawParameterValue (table.id (i));
            jassert (value != nullptr); // the tree was built from the same table
            raw.push_back (value);
            defaults.push_back (table[i].defaultValue);
        }
    }

    int size() const noexcept { return (int)raw.size(); }

    float load (int index) const noexcept { return raw[(size_t)index]->load (std::memory_order_relaxed); }

    template <typename Enum> float load (Enum position) const noexcept { return load ((int)position); }

    // The value, or the parameter's default when a host left it non-finite
    // (a NaN written as a normalised value): one bad value must not reach an engine.
    float loadFinite (int index) const noexcept
    {
        const float value = load (index);
        return std::isfinite (value) ? value : defaults[(size_t)index];
    }

    template <typename Enum> float loadFinite (Enum position) const noexcept { return loadFinite ((int)position); }

    // Copies every value into a snapshot's array, in table order.
    template <typename Snapshot> void fill (Snapshot& snapshot) const noexcept
    {
        for (size_t i = 0; i < raw.size() && i < snapshot.values.size(); ++i)
            snapshot.values[i] = raw[i]->load (std::memory_order_relaxed);
    }

private:
    std::vector<std::atomic<float>*> raw;
    std::vector<float> defaults; // real values, by table position
};
} // namespace talvane::params
