#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace sibbet::ui
{
// The press logic of the audition chips on the `listen` parameter. A press
// opens one host gesture and plays the pressed mode; the release closes it
// and decides what stays: the pressed mode (a short click), Off (a second
// click on the mode already playing, or a long hold when asked), or the mode
// from before the press (released outside). A change by the host or another
// control during the press is never overwritten. Calls that re-enter from
// the parameter's callbacks only mark the end, which the outer call then
// completes. Held by shared pointer: hooks may outlive the chips.
class ListenGesture : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ListenGesture (juce::RangedAudioParameter& listen);
    ~ListenGesture() override;

    void press (int mode);
    void release (bool restore, bool forceOff);

    // The parameter's value as a mode index.
    int currentIndex() const;

    bool isGestureOpen() const noexcept { return gestureOpen; }
    bool alive = true;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    void setIndex (int index);
    void finishEnd();

    juce::RangedAudioParameter& parameter;
    std::atomic<juce::uint64> changeCount{ 0 };
    juce::uint64 expectedCount = 0;
    int depth = 0;
    int previousIndex = 0, pressedIndex = 0;
    bool gestureOpen = false, weSetValue = false, endPending = false, ending = false;

    JUCE_DECLARE_NON_COPYABLE (ListenGesture)
};
} // namespace sibbet::ui
