#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace talvane::test
{
struct MouseEventOptions
{
    juce::int64 timeMs = 0; // of the event and of its press
    int clicks = 1;
    bool dragged = false;
    float pressure = 0.0f;
};

// A mouse event from the main mouse source on a component, at a point in its
// coordinates, pressed at the same point and time.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                                    MouseEventOptions options = {})
{
    const juce::Time t (options.timeMs);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, options.pressure, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, t, at, t, options.clicks, options.dragged);
}

// One wheel step, vertical only.
inline juce::MouseWheelDetails wheelNotch (float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaY = deltaY;
    return w;
}
} // namespace talvane::test
