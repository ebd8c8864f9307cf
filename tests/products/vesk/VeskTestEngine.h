#pragma once

#include "products/vesk/engine/Engine.h"
#include "products/vesk/processor/VeskParameters.h"
#include "tests/products/vesk/VeskSignals.h"

#include <map>
#include <memory>

namespace vesk::test
{
// An engine bound to parameter cells of its own, each holding its default,
// so engine tests set values by ID without a processor.
class TestEngine
{
public:
    TestEngine()
    {
        const auto& table = parameterTable();
        for (int i = 0; i < table.size(); ++i)
            cells[table.id (i)] = std::make_unique<std::atomic<float>> (table[i].defaultValue);
        missing = engine.bindParameters ([this] (const juce::String& id) -> ParamRef
                                         { return cells.count (id) != 0 ? cells[id].get() : nullptr; });
    }

    void set (const juce::String& id, float value)
    {
        jassert (cells.count (id) != 0);
        cells[id]->store (value);
    }

    float get (const juce::String& id) { return cells[id]->load(); }

    ParamRef cell (const juce::String& id) { return cells[id].get(); }

    // Renders `n` samples with the events given, stereo.
    juce::AudioBuffer<float> render (int n, const juce::MidiBuffer& midi = {}, double tempo = 120.0)
    {
        juce::AudioBuffer<float> buffer (2, n);
        engine.renderBlock (buffer, midi, tempo, false);
        return buffer;
    }

    Engine engine;
    juce::StringArray missing;

private:
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> cells;
};

inline juce::MidiBuffer notes (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent (message, position);
    return midi;
}

} // namespace vesk::test
