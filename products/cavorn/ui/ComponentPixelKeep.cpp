/*
 * Puts a component's last drawn pixels back in place of running its paint code. paint() checks
 * that the drawing state and the pixels beneath match the last drawing, then copies `left` into
 * the target; otherwise it draws afresh, recording the target before and after. Invalidation and
 * releaseResources() raise `stale`, which forces a fresh drawing.
 */
#include "products/cavorn/ui/ComponentPixelKeep.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace cavorn::ui
{
bool keptpixels::rowsOf (const juce::Image& image, juce::Rectangle<int> area, std::vector<juce::uint8>& dest,
                         bool compare)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Rows are packed without the image's line padding: 10 pixels at a stride of 4 take 40 bytes.
    const auto bytes = (size_t)(area.getWidth() * data.pixelStride);
    // Checked before the loop, so that memcmp never reads past the end of `dest`.
    if (compare && dest.size() != bytes * (size_t)area.getHeight())
        return false;
    dest.resize (bytes * (size_t)area.getHeight());
    auto* at = dest.data();
    for (int y = area.getY(); y < area.getBottom(); ++y, at += bytes)
    {
        const auto* row = data.getPixelPointer (area.getX(), y);
        if (!compare)
            std::memcpy (at, row, bytes);
        else if (std::memcmp (at, row, bytes) != 0)
            return false;
    }
    return true;
}

// Does not check `source`'s length; paint() calls it only with the clip and format that `source`
// was recorded with.
void keptpixels::copyInto (const juce::Image& image, juce::Rectangle<int> area, const std::vector<juce::uint8>& source)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto bytes = (size_t)(area.getWidth() * data.pixelStride);
    const auto* from = source.data();
    for (int y = area.getY(); y < area.getBottom(); ++y, from += bytes)
        std::memcpy (data.getPixelPointer (area.getX(), y), from, bytes);
}

ComponentPixelKeep::ComponentPixelKeep (juce::Component& c, const int& changes) : owner (c), lookChanges (changes) {}

bool ComponentPixelKeep::invalidateAll()
{
    stale = true;
    return true; // the repaint goes on to the window
}

// One picture is kept for the whole clip, so even a partial repaint discards all of it.
bool ComponentPixelKeep::invalidate (const juce::Rectangle<int>&)
{
    stale = true;
    return true;
}

void ComponentPixelKeep::releaseResources()
{
    stale = true;
    under = {};
    left = {};
}

void ComponentPixelKeep::paint (juce::Graphics& g)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    // The bounds may include pixels between the clip's rectangles; clipped painting leaves those
    // alone, so `under` and `left` agree there.
    const auto area = region != nullptr ? region->clip.getBounds() : juce::Rectangle<int>();
    if (region == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid() || area.isEmpty() ||
        !state->image.getBounds().contains (area))
    {
        stale = true;
        owner.paintEntireComponent (g, false);
        return;
    }

    const auto target = state->image; // the state is another object once the component's paint restores it
    const auto targetFormat = target.getFormat();
    const auto fillOpacity = state->fillType.colour.getAlpha();
    const float ownAlpha = owner.getAlpha();
    // The pixel comparison comes last, as it reads the whole area.
    if (!stale && look == lookChanges && vantor4::glass::sameRectangles (clip, region->clip) && format == targetFormat &&
        opacity == fillOpacity && alpha == ownAlpha && keptpixels::rowsOf (target, area, under, true))
    {
        keptpixels::copyInto (target, area, left);
        ++copies;
        return;
    }

    // A repaint asked for while painting leaves the picture stale.
    stale = false;
    look = lookChanges;
    clip = region->clip;
    format = targetFormat;
    opacity = fillOpacity;
    alpha = ownAlpha;
    // Must precede the drawing, which overwrites these pixels.
    keptpixels::rowsOf (target, area, under, false);
    owner.paintEntireComponent (g, false);
    // `target` shares its pixels with the renderer's image, so this reads what was just drawn.
    keptpixels::rowsOf (target, area, left, false);
    ++draws;
}
} // namespace cavorn::ui
