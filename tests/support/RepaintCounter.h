#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace talvane::test
{
// Counts the repaints a visible component asks for, with no window needed:
// each repaint() passes through the component's cached-image slot first.
// Not for components that buffer themselves to an image.
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new Counting (*this));
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    int repaints = 0;
    juce::Rectangle<int> area;       // union of the areas asked for
    juce::int64 pixels = 0;          // sum of the areas asked for
    juce::RectangleList<int> region; // the areas asked for, as a window's repaint collects them

    void reset()
    {
        repaints = 0;
        area = {};
        pixels = 0;
        region.clear();
    }

private:
    struct Counting : juce::CachedComponentImage
    {
        explicit Counting (RepaintCounter& o) : owner (o) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (owner.component.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            ++owner.repaints;
            owner.area = owner.area.isEmpty() ? r : owner.area.getUnion (r);
            owner.pixels += (juce::int64)r.getWidth() * r.getHeight();
            owner.region.add (r);
            return false; // nothing to pass on
        }
        void releaseResources() override {}
        RepaintCounter& owner;
    };

    juce::Component& component;
};

// Keeps the areas a component asks to repaint, merged as a window's repaint
// collects them and one by one as asked (the component owns it once set).
struct RepaintAreas : juce::CachedComponentImage
{
    explicit RepaintAreas (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        areas.add (r);
        asked.push_back (r);
        return false;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> areas;
    std::vector<juce::Rectangle<int>> asked;
};
} // namespace talvane::test
