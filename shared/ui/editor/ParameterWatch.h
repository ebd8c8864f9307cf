#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <initializer_list>

namespace vantor4::ui
{
// Notes that any parameter of a processor changed, on whichever thread the
// change came (a host's automation arrives on its audio thread): a flag is
// raised, nothing locked, allocated or posted. A resting editor asks for it
// in its frame pacer's hasNews. The processor outlives the watch.
class ParameterWatch : private juce::AudioProcessorParameter::Listener
{
public:
    // Every parameter of the processor.
    explicit ParameterWatch (juce::AudioProcessor& processor);

    // Only the parameters with these IDs: those a resting editor's frames
    // react to (its controls follow the others by themselves).
    ParameterWatch (juce::AudioProcessor& processor, std::initializer_list<const char*> parameterIds);

    ~ParameterWatch() override;

    // True when a parameter changed since the last call.
    bool takeChange() noexcept { return changed.exchange (false, std::memory_order_relaxed); }

private:
    void parameterValueChanged (int, float) override { changed.store (true, std::memory_order_relaxed); }
    void parameterGestureChanged (int, bool) override {}

    juce::Array<juce::AudioProcessorParameter*> watched;
    std::atomic<bool> changed{ false };

    JUCE_DECLARE_NON_COPYABLE (ParameterWatch)
};
} // namespace vantor4::ui
