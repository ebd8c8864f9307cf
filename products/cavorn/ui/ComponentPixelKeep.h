#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace cavorn::ui
{
namespace keptpixels
{
// The area's rows of the image, one after another, into `dest`; or, with
// `compare`, whether they equal `dest`.
bool rowsOf (const juce::Image&, juce::Rectangle<int> area, std::vector<juce::uint8>& dest, bool compare);
void copyInto (const juce::Image&, juce::Rectangle<int> area, const std::vector<juce::uint8>& source);
} // namespace keptpixels

// What a component and its children left in the target, kept with what lay
// under it: painted again while it asked for no repaint, over the same target
// pixels, through the same clip at the same place (a full repaint of the
// window), it copies what it left there, the same pixels exactly. Only where
// the context is JUCE's software renderer moved by whole pixels and clipped to
// rectangles; elsewhere the component paints. Set as the component's cached
// image (which it then owns); `lookChanges` is a count its owner raises when
// it changes the component's look without the component repainting (a look
// and feel's colours). Message thread.
class ComponentPixelKeep : public juce::CachedComponentImage
{
public:
    ComponentPixelKeep (juce::Component&, const int& lookChanges);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    int drawCount() const noexcept { return draws; }
    int copyCount() const noexcept { return copies; }

private:
    juce::Component& owner;
    const int& lookChanges;
    bool stale = true;
    int look = 0;
    juce::RectangleList<int> clip; // in the target, when last painted
    juce::Image::PixelFormat format = juce::Image::UnknownFormat;
    juce::uint8 opacity = 0;
    float alpha = 0.0f;
    std::vector<juce::uint8> under, left;
    int draws = 0, copies = 0;
};
} // namespace cavorn::ui
