#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace talvane::bench
{
// A desktop window around one component (an editor), following its size,
// as a host's window frames a plug-in's view.
class BenchWindow : public juce::Component
{
public:
    explicit BenchWindow (juce::Component& c) : content (c)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        setSize (content.getWidth(), content.getHeight());
        setTopLeftPosition (0, 0);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~BenchWindow() override { removeChildComponent (&content); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &content)
            setSize (content.getWidth(), content.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    juce::Component& content;
};
} // namespace talvane::bench
