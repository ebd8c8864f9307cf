/*
 * Paints a component either by copying back the pixels of an earlier paint or by drawing it and
 * remembering the result. paint compares the component's state and the pixels beneath it with what
 * was kept. On a match it copies drawn into the image; otherwise it saves what lies beneath,
 * draws, and saves the outcome. The invalidate calls and releaseResources clear valid, which makes
 * the next paint draw.
 */
#include "products/brisund/ui/KeptPaint.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace mbcui
{
KeptPaint::KeptPaint (juce::Component& c) : owner (c) {}

// True includes the children in focus and hover, since their painting is part of the kept picture.
KeptPaint::State KeptPaint::stateFor (juce::Image::PixelFormat format) const
{
    return { owner.getWidth(),
             owner.getHeight(),
             owner.getAlpha(),
             owner.isEnabled(),
             owner.hasKeyboardFocus (true),
             owner.isMouseOverOrDragging (true),
             format };
}

void KeptPaint::paint (juce::Graphics& g)
{
    using namespace vantor4::glass;
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    // The component's place in the image's own coordinates: a 100 x 20 component at offset (40,
    // 12) covers x 40 to 139 and y 12 to 31.
    const auto area = owner.getLocalBounds() + (state != nullptr ? state->transform.offset : juce::Point<int>());
    if (region == nullptr || !state->transform.isOnlyTranslated || area.isEmpty() ||
        (format != juce::Image::ARGB && format != juce::Image::RGB) || !state->image.getBounds().contains (area))
    {
        ++draws;
        owner.paintEntireComponent (g, false);
        return;
    }

    const auto image = state->image;
    // Runs `each` (target row, offset of the kept row, bytes) over the rows of the area.
    const auto forRows = [&] (auto&& each)
    {
        juce::Image::BitmapData target (image, juce::Image::BitmapData::readWrite);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (!each (target.getPixelPointer (area.getX(), y), (size_t)(y - area.getY()) * (size_t)rowBytes,
                       (size_t)rowBytes))
                return false;
        return true;
    };
    // Pixel bytes of one row without the image's line padding: 200 pixels of 4 bytes give 800.
    const int bytes = area.getWidth() * juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).pixelStride;

    // Only paints of the whole area are kept and copied: JUCE rasterises a
    // shape cut by the clip a little differently along the cut.
    const bool whole = region->clip.containsRectangle (area);
    const auto now = stateFor (format);
    // Equal state and rowBytes mean that both buffers fit this area, so they are tested before
    // memcmp reads under.
    if (whole && valid && now == kept && rowBytes == bytes &&
        forRows ([this] (juce::uint8* t, size_t at, size_t n) { return std::memcmp (t, under.data() + at, n) == 0; }))
    {
        forRows (
            [this] (juce::uint8* t, size_t at, size_t n)
            {
                std::memcpy (t, drawn.data() + at, n);
                return true;
            });
        ++copies;
        return;
    }

    if (whole)
    {
        // What lies beneath must be saved before the component draws over it.
        rowBytes = bytes;
        under.resize ((size_t)bytes * (size_t)area.getHeight());
        drawn.resize (under.size());
        forRows (
            [this] (juce::uint8* t, size_t at, size_t n)
            {
                std::memcpy (under.data() + at, t, n);
                return true;
            });
    }
    ++draws;
    owner.paintEntireComponent (g, false);
    valid = whole;
    if (whole)
    {
        kept = now;
        forRows (
            [this] (juce::uint8* t, size_t at, size_t n)
            {
                std::memcpy (drawn.data() + at, t, n);
                return true;
            });
    }
}

bool KeptPaint::invalidateAll()
{
    valid = false;
    return true;
}

// The picture is kept as a whole, so a change to part of it drops it entirely; true has the peer
// repaint too.
bool KeptPaint::invalidate (const juce::Rectangle<int>&)
{
    valid = false;
    return true;
}

void KeptPaint::releaseResources()
{
    valid = false;
    under = {};
    drawn = {};
}

void KeptPaint::keep (const std::vector<juce::Component*>& components)
{
    // The component takes ownership of the cache set on it, so nothing here deletes it.
    for (auto* c : components)
        if (c != nullptr && c->getCachedComponentImage() == nullptr)
            c->setCachedComponentImage (new KeptPaint (*c));
}
} // namespace mbcui
