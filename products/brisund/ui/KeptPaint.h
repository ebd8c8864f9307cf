#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace mbcui
{
// A component's whole paint (its children's included) kept as the pixels it
// left in the window's image together with the pixels it was drawn over.
// While the component asks for no repaint and keeps its size, alpha,
// enablement, focus and hover, a paint over the same pixels as before copies
// what it drew then: the same pixels, only without drawing them. Anything
// else (a paint of part of it, another renderer, a scale, a transform, a clip
// that is not rectangles) paints as usual. Set with setCachedComponentImage;
// message thread.
class KeptPaint : public juce::CachedComponentImage
{
public:
    explicit KeptPaint (juce::Component& owner);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    // Paints copied from what was kept, and paints drawn (and kept when whole).
    int copiedPaints() const noexcept { return copies; }
    int drawnPaints() const noexcept { return draws; }

    // Puts one on each component that holds no cached image.
    static void keep (const std::vector<juce::Component*>& components);

private:
    struct State
    {
        int width = 0, height = 0;
        float alpha = 1.0f;
        bool enabled = true, focused = false, hovered = false;
        juce::Image::PixelFormat format = juce::Image::UnknownFormat;
        bool operator== (const State& o) const noexcept
        {
            return width == o.width && height == o.height && alpha == o.alpha && enabled == o.enabled &&
                   focused == o.focused && hovered == o.hovered && format == o.format;
        }
    };
    State stateFor (juce::Image::PixelFormat format) const;

    juce::Component& owner;
    bool valid = false;
    State kept;
    int rowBytes = 0;
    std::vector<juce::uint8> under, drawn; // rows of the component's area, before and after its paint
    int copies = 0, draws = 0;
};
} // namespace mbcui
