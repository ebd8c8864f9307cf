#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace talvane::test
{
// A component's own paint over a copy of `beneath`, under `clip` (in the
// picture's coordinates) with the component at `origin` and clipped to its
// bounds, as a window paints a child.
inline juce::Image paintUnderClip (juce::Component& component, const juce::Image& beneath, juce::Point<int> origin,
                                   const juce::RectangleList<int>& clip)
{
    auto image = beneath.createCopy();
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setOrigin (origin);
    g.reduceClipRegion (component.getLocalBounds());
    component.paint (g);
    return image;
}
} // namespace talvane::test
