/*
 * Replays a drawing's finished pixels when key, place, clip and what lies beneath match the last
 * recorded paint, and otherwise draws. paint works on the software renderer's target image itself:
 * it saves the pixels beneath before calling the drawing and the result after it, so that order
 * has to stay. Both pictures are laid out from the area's corner and filled only inside the clip's
 * parts, so they may be read only where those parts reach.
 */
#include "shared/ui/KeptComposite.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace vantor4::glass
{
namespace
{
// The parts of the target into a picture of `area` (made when it has another size or format).
void copyParts (const juce::Image& target, juce::Rectangle<int> area, const juce::RectangleList<int>& parts,
                juce::Image& into)
{
    // A new picture is not cleared: pixels outside the parts stay undefined, which holds as long
    // as they are read through the same parts.
    if (into.isNull() || into.getFormat() != target.getFormat() || into.getBounds() != area.withZeroOrigin())
        into = juce::Image (target.getFormat(), area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (target, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (into, juce::Image::BitmapData::writeOnly);
    // Parts are in target pixels and the picture starts at the area's corner: a part at x 110 of
    // an area at x 100 goes to column 10.
    for (const auto& r : parts)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (r.getX() - area.getX(), y - area.getY()),
                         from.getPixelPointer (r.getX(), y), (size_t)(r.getWidth() * from.pixelStride));
}

// Each part's rows of the target against the same rows of a picture of `area`.
bool rowsMatch (const juce::Image::BitmapData& target, const juce::Image::BitmapData& picture,
                const juce::RectangleList<int>& parts, juce::Point<int> origin)
{
    for (const auto& r : parts)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            if (std::memcmp (target.getPixelPointer (r.getX(), y),
                             picture.getPixelPointer (r.getX() - origin.x, y - origin.y),
                             (size_t)(r.getWidth() * target.pixelStride)) != 0)
                return false;
    return true;
}
} // namespace

bool KeptComposite::paint (juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key, const Draw& draw)
{
    // Key 0 for what lies beneath selects the comparison of pixels.
    return paint (g, area, key, 0, draw);
}

bool KeptComposite::paint (juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key, juce::uint64 beneathKey,
                           const Draw& draw)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    // Copying rows needs whole-pixel placement, a clip made of rectangles and one of the two
    // colour formats; elsewhere the drawing just runs and what was kept stays as it was.
    if (region == nullptr || !state->transform.isOnlyTranslated ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        ++draws;
        draw (g);
        return false;
    }
    const auto device = area + state->transform.offset;
    // The row copies do no bounds checks, so an area reaching past the target is never kept.
    if (!state->image.getBounds().contains (device))
    {
        ++draws;
        draw (g);
        return false;
    }

    // JUCE's pixels along a clip's edges depend on where the edges run: the
    // clip inside the area is part of what must be the same.
    auto parts = region->clip;
    parts.clipTo (device);
    const bool whole = parts.containsRectangle (device);
    const bool sameClip =
        sameRectangles (parts, keptParts) || (splitsAlike && whole && keptParts.containsRectangle (device));
    // The cheap tests come first, before any pixels are read. The format is among them because the
    // rows are copied byte for byte at the target's pixel stride.
    if (kept && key == keptKey && device == deviceArea && format == result.getFormat() && sameClip)
    {
        juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
        // The kept key decides the way to compare: after a nonzero one `beneath` is empty and only
        // the keys can tell; after zero the saved pixels are compared, even if this call names a
        // key.
        const bool sameBeneath =
            keptBeneathKey != 0
                ? beneathKey == keptBeneathKey
                : rowsMatch (target, juce::Image::BitmapData (beneath, juce::Image::BitmapData::readOnly), parts,
                             device.getPosition());
        if (sameBeneath)
        {
            const juce::Image::BitmapData after (result, juce::Image::BitmapData::readOnly);
            for (const auto& r : parts)
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    std::memcpy (target.getPixelPointer (r.getX(), y),
                                 after.getPixelPointer (r.getX() - device.getX(), y - device.getY()),
                                 (size_t)(r.getWidth() * target.pixelStride));
            ++copies;
            return true;
        }
    }

    // What a whole paint left is not given up for a part's (a full repaint follows a strip's).
    if (!whole && kept && key == keptKey && device == deviceArea && keptParts.containsRectangle (device))
    {
        ++draws;
        draw (g);
        return false;
    }
    // Has to happen before the drawing, which overwrites these pixels in the target. With a key
    // the old picture is let go, since nothing will read it.
    if (beneathKey == 0)
        copyParts (state->image, device, parts, beneath);
    else
        beneath = {};
    ++draws;
    draw (g);
    copyParts (state->image, device, parts, result);
    // The description is replaced together with the pictures; a mismatch between them would make a
    // later paint copy pixels from the wrong place or clip.
    deviceArea = device;
    keptParts = parts;
    keptKey = key;
    keptBeneathKey = beneathKey;
    kept = true;
    return false;
}
} // namespace vantor4::glass
