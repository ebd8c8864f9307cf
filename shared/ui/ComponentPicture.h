#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// The picture JUCE's own buffer (setBufferedToImage) keeps of a component,
// drawn and kept the same way: at the context's pixel scale, drawn again only
// where invalidated. For cached component images that put the picture into
// the window their own way. Message thread.
class ComponentPicture
{
public:
    explicit ComponentPicture (juce::Component& owner) : owner (owner) {}

    // Brings the picture up to date for this context; returns the
    // component's bounds in the picture's pixels.
    juce::Rectangle<int> update (juce::Graphics& g);

    void invalidateAll() { validArea.clear(); }
    void invalidate (const juce::Rectangle<int>& area) { validArea.subtract (area); }
    void release() { image = {}; }

    const juce::Image& picture() const noexcept { return image; }

    // How many times the picture was drawn into (whole or in part).
    int renders() const noexcept { return renderCount; }

    // Draws the picture as JUCE's buffer does: stretched over the component at its alpha.
    void drawAsJuceDoes (juce::Graphics& g, juce::Rectangle<int> pixelBounds) const;

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    int renderCount = 0;
};
} // namespace vantor4::glass
