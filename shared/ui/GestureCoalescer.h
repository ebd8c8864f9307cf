#pragma once

#include "shared/ui/FeelSpec.h"
#include "shared/ui/MillisecondClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vantor4::ui
{
// Sets a parameter for a control and wraps every burst of changes into one
// begin/end change gesture that closes idleMs after the latest change. Safe
// against host callbacks that re-enter or destroy the owning control.
class GestureCoalescer
{
public:
    class State : public juce::Timer, public std::enable_shared_from_this<State>
    {
    public:
        void setValue (float value);
        void endGesture();
        void finishDeferredEnd();
        void close();
        void keepOpen();
        void timerCallback() override;

        juce::RangedAudioParameter* parameter = nullptr;
        juce::RangedAudioParameter* gestureParameter = nullptr;
        std::function<void()> beforeBegin;
        juce::uint32 idleMs = 400;
        int depth = 0;
        bool enabled = true;
        bool gestureOpen = false;
        bool endPending = false;
        juce::int64 generation = 0;
        juce::uint32 lastChangeMs = 0;
        MillisecondClock clock = systemMillisecondCounter;

    private:
        void touch();
    };

    GestureCoalescer();
    ~GestureCoalescer();

    void setParameter (juce::RangedAudioParameter* p);
    void setBeforeBegin (std::function<void()> hook);
    void nudge (int steps, const FeelSpec& feel, bool fine);
    void setValue (float value);
    void keepOpen();
    void flush();

    // Time without change after which the gesture ends by itself (400 ms by
    // default); kNeverIdle keeps it open until flushed, as a drag wants.
    static constexpr juce::uint32 kNeverIdle = 0xffffffffu;
    void setIdleTimeout (juce::uint32 ms);
    juce::uint32 getIdleTimeout() const noexcept { return state->idleMs; }

    // Replaces the millisecond counter used for the idle end.
    void setClock (MillisecondClock clock);

    // What the idle timer does on each tick; lets tests drive it directly.
    void checkIdle();

    bool isGestureOpen() const noexcept { return state->gestureOpen; }

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (GestureCoalescer)
};
} // namespace vantor4::ui
