/*
 * Gives UI tests a parameter to drive, a clock they set by hand and a log of what a listener
 * hears. When the code under test takes its time from the clock's function and the recorder is
 * given the same clock, moving now shifts both the times that code reads and the stamps on the
 * events. The small helpers at the end build mouse input and read single pixels for assertions.
 */
#pragma once

#include "shared/ui/MillisecondClock.h"
#include "tests/support/ParameterOnlyProcessor.h"
#include "tests/support/MouseEvents.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace vantor4::test
{
// A processor that only holds parameters, so gestures reach a real host-side path.
class ParameterHost : public talvane::test::ParameterOnlyProcessor
{
public:
    ParameterHost() = default;
};

struct FakeClock
{
    juce::uint32 now = 100000;
    ui::MillisecondClock function()
    {
        // The returned function holds this, so the clock must stay at its address and outlive each
        // copy of that function.
        return [this] { return now; };
    }
};

// Records what a host would see of one parameter: gesture begins and ends
// and value changes, each stamped with the fake clock.
class GestureRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        std::string kind; // "begin", "value", "end"
        float value;
        juce::uint32 timeMs;
    };

    GestureRecorder (juce::AudioProcessorParameter& p, FakeClock& c) : parameter (p), clock (c)
    {
        parameter.addListener (this);
    }

    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        // The event is stored before the callback runs, so a hook that inspects the log already
        // finds it there.
        events.push_back ({ "value", newValue, clock.now });
        if (onValue)
            onValue();
    }

    void parameterGestureChanged (int, bool starting) override
    {
        events.push_back ({ starting ? "begin" : "end", 0.0f, clock.now });
        if (starting && onBegin)
            onBegin();
        if (!starting && onEnd)
            onEnd();
    }

    int count (const std::string& kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    // Joins the kinds in order with single spaces: a gesture with one change gives "begin value
    // end", an empty log an empty string.
    std::string sequence() const
    {
        std::string s;
        for (const auto& e : events)
            s += (s.empty() ? "" : " ") + e.kind;
        return s;
    }

    // Searches from the newest event back. The pointer goes into events, so the next recorded
    // event may invalidate it.
    const Event* last (const std::string& kind) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }

    std::vector<Event> events;
    std::function<void()> onBegin, onEnd, onValue;

private:
    juce::AudioProcessorParameter& parameter;
    FakeClock& clock;
};

inline juce::MouseEvent makeMouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                        juce::int64 timeMs = 0)
{
    return talvane::test::mouseEvent (c, pos, mods, { timeMs });
}

inline juce::MouseWheelDetails notch (float deltaY)
{
    return talvane::test::wheelNotch (deltaY);
}

inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}
} // namespace vantor4::test
