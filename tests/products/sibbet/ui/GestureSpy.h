#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace sibbet::test
{
// Records what a host sees of a processor's parameters: gesture begins and
// ends and value changes, in order, by parameter ID.
struct GestureSpy : juce::AudioProcessorListener
{
    enum Kind
    {
        begin,
        change,
        end
    };
    struct Record
    {
        Kind kind;
        juce::String id;
        float value;
    };

    explicit GestureSpy (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureSpy() override { processor.removeListener (this); }

    juce::String idOf (int index) const
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return withId->paramID;
        return {};
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        records.push_back ({ change, idOf (index), value });
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        records.push_back ({ begin, idOf (index), 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        records.push_back ({ end, idOf (index), 0.0f });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count (Kind kind, const juce::String& id = {}) const
    {
        int n = 0;
        for (const auto& r : records)
            if (r.kind == kind && (id.isEmpty() || r.id == id))
                ++n;
        return n;
    }

    // Gestures closed by now, and none left open.
    bool balanced() const { return count (begin) == count (end); }

    // The IDs of the gestures in the order they began.
    juce::StringArray gestureOrder() const
    {
        juce::StringArray ids;
        for (const auto& r : records)
            if (r.kind == begin)
                ids.add (r.id);
        return ids;
    }

    void clear() { records.clear(); }

    juce::AudioProcessor& processor;
    std::vector<Record> records;
};
} // namespace sibbet::test
