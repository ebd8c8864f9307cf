#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace talvane::test
{
// Notes every paint of a window's content: a transparent overlay kept as the
// topmost child of `window`, covering it, is painted whenever anything in
// the window is, with the repainted area as its clip. Message thread.
class PaintRecorder : private juce::Component, private juce::ComponentListener
{
public:
    explicit PaintRecorder (juce::Component& windowToWatch) : window (windowToWatch)
    {
        setInterceptsMouseClicks (false, false);
        setAccessible (false);
        setWantsKeyboardFocus (false);
        setBounds (window.getLocalBounds());
        window.addAndMakeVisible (this);
        window.addComponentListener (this);
    }

    ~PaintRecorder() override
    {
        window.removeComponentListener (this);
        window.removeChildComponent (this);
    }

    int paints() const noexcept { return (int)clips.size(); }

    // The union of the areas painted since the last clear, in the window's coordinates.
    juce::Rectangle<int> paintedArea() const
    {
        juce::Rectangle<int> area;
        for (const auto& c : clips)
            area = area.isEmpty() ? c : area.getUnion (c);
        return area;
    }

    void clear() { clips.clear(); }

    std::vector<juce::Rectangle<int>> clips;

private:
    void paint (juce::Graphics& g) override { clips.push_back (g.getClipBounds()); }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setBounds (window.getLocalBounds());
    }

    // A child added later must not cover the overlay.
    void componentChildrenChanged (juce::Component&) override
    {
        if (window.getChildren().getLast() != this)
            toFront (false);
    }

    juce::Component& window;
};
} // namespace talvane::test
