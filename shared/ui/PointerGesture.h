#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantor4::ui
{
// One host change gesture per pointer drag. The host may call back into the
// editor from inside begin, set or end; an end asked for during such a call
// is carried out when the call returns, and no value is sent meanwhile, so a
// gesture is never ended twice or left open.
class PointerGesture
{
public:
    struct State
    {
        juce::RangedAudioParameter* parameter = nullptr;
        int depth = 0;
        bool open = false;
        bool endRequested = false;
        bool dead = false;
    };

    PointerGesture();
    ~PointerGesture();

    // Opens the gesture on the first value, then sends value (real units).
    void setValue (juce::RangedAudioParameter& parameter, float value);

    void end();

    bool isOpen() const noexcept { return state->open; }

private:
    static void end (State& s);

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (PointerGesture)
};
} // namespace vantor4::ui
