#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace talvane::test
{
// Notes every paint of a window's content: a transparent overlay kept as the
// topmost child of `window`, covering it, is painted whenever anything in
// the window is, with the repainted area as its clip. Also notes each repaint
// asked of the window or anything in it, with its area: a component's repaint
// reaches the window as a request for that area (the window must be on the
// desktop itself and not buffered to an image). Message thread.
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
        window.setCachedComponentImage (new RequestTap (*this));
    }

    ~PaintRecorder() override
    {
        window.setCachedComponentImage (nullptr);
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

    void clear()
    {
        clips.clear();
        requests.clear();
    }

    std::vector<juce::Rectangle<int>> clips;    // what was painted
    std::vector<juce::Rectangle<int>> requests; // what was asked to be repainted

private:
    // A window's cached-image slot sees every repaint that reaches it; on a
    // window of its own nothing is painted through it.
    struct RequestTap : juce::CachedComponentImage
    {
        explicit RequestTap (PaintRecorder& r) : recorder (r) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (recorder.window.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            recorder.requests.push_back (area);
            return true;
        }
        void releaseResources() override {}
        PaintRecorder& recorder;
    };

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
