#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Counts the host notices of non-parameter state changes (routes, tables,
// samples) a processor sends while it is attached.
namespace vesk::ui::pages_test
{
struct HostNotices : juce::AudioProcessorListener
{
    juce::AudioProcessor& processor;
    int stateChanges = 0;

    explicit HostNotices (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotices() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }
};
} // namespace vesk::ui::pages_test
