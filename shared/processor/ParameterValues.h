#pragma once

#include "shared/processor/ParameterTable.h"

#include <atomic>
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
        for (int i = 0; i < table.size(); ++i)
        {
            auto* value = tree.getRawParameterValue (table.id (i));
            jassert (value != nullptr); // the tree was built from the same table
            raw.push_back (value);
        }
    }

    int size() const noexcept { return (int)raw.size(); }

    float load (int index) const noexcept { return raw[(size_t)index]->load (std::memory_order_relaxed); }

    template <typename Enum> float load (Enum position) const noexcept { return load ((int)position); }

    // Copies every value into a snapshot's array, in table order.
    template <typename Snapshot> void fill (Snapshot& snapshot) const noexcept
    {
        for (size_t i = 0; i < raw.size() && i < snapshot.values.size(); ++i)
            snapshot.values[i] = raw[i]->load (std::memory_order_relaxed);
    }

private:
    std::vector<std::atomic<float>*> raw;
};
} // namespace talvane::params
