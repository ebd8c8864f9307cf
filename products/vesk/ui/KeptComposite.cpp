/*
 * Saves repeated drawing by copying pixels from an earlier result. Two pictures of the area are
 * kept, the target before the drawing and after it. When key, position and format are unchanged
 * and the pixels now in the target equal the first picture, the second is copied in; otherwise the
 * drawing runs again. KeptComponentComposite applies this to a whole component and puts an
 * invalidation counter into the key.
 */
#include "products/vesk/ui/KeptComposite.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace vesk::ui
{
namespace
{
using vantor4::glass::SoftwareRectangleClip;

// The area must lie inside the target, which paint checks first. A picture of the right size and
// format is reused, and a new one is not cleared because its rows are all overwritten.
juce::Image copyOf (const juce::Image& target, juce::Rectangle<int> area, juce::Image into)
{
    if (into.isNull() || into.getFormat() != target.getFormat() || into.getBounds() != area.withZeroOrigin())
        into = juce::Image (target.getFormat(), area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (target, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (into, juce::Image::BitmapData::writeOnly);
    const auto bytes = (size_t)(area.getWidth() * from.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getPixelPointer (area.getX(), area.getY() + y), bytes);
    return into;
}

// Each rectangle's rows of the target against the same rows of a picture of `area`.
bool rowsMatch (const juce::Image::BitmapData& target, const juce::Image::BitmapData& picture,
                const juce::RectangleList<int>& parts, juce::Point<int> origin)
{
    // Pictures start at the area's corner: with origin (40, 30), target pixel (45, 32) is compared
    // with picture pixel (5, 2).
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
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region = state != nullptr ? dynamic_cast<const SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    // The pixel copies need direct access to the image, a clip made of whole rectangles and a
    // mapping that is a pure shift. Without these the drawing simply runs, and false tells the
    // caller that nothing was copied.
    if (region == nullptr || !state->transform.isOnlyTranslated ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        ++draws;
        draw (g);
        return false;
    }
    const auto device = area + state->transform.offset;
    // Both pictures span the full area, so an area partly off the image cannot be kept.
    if (!state->image.getBounds().contains (device))
    {
        ++draws;
        draw (g);
        return false;
    }

    auto parts = region->clip;
    // Only pixels inside the clip are compared and written, so a partial repaint can also be
    // served from the full pictures.
    parts.clipTo (device);
    if (kept && key == keptKey && device == deviceArea && format == result.getFormat())
    {
        juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData before (beneath, juce::Image::BitmapData::readOnly);
        // The comparison catches a changed background, which the key does not cover. Translucent
        // drawing over it would give different pixels.
        if (rowsMatch (target, before, parts, device.getPosition()))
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

    // Kept only from a drawing that covers the whole area.
    const bool keeps = region->clip.containsRectangle (device);
    if (keeps)
        beneath = copyOf (state->image, device, beneath);
    ++draws;
    draw (g);
    if (keeps)
    {
        result = copyOf (state->image, device, result);
        deviceArea = device;
        keptKey = key;
        kept = true;
    }
    return false;
}

KeptComponentComposite::KeptComponentComposite (juce::Component& c, std::function<juce::uint64()> key)
    : owner (c), stateKey (std::move (key))
{
}

void KeptComponentComposite::paint (juce::Graphics& g)
{
    // The multiplication binds before the xor. Its factor is odd, so different generations give
    // different products even in wrapping 64-bit arithmetic. Without a stateKey, the generation
    // alone decides.
    const auto key = generation * 0x9e3779b97f4a7c15ull ^ (stateKey != nullptr ? stateKey() : 0);
    composite.paint (g, owner.getLocalBounds(), key,
                     [this] (juce::Graphics& target) { owner.paintEntireComponent (target, false); });
}

bool KeptComponentComposite::invalidateAll()
{
    ++generation;
    return true;
}

// The rectangle is ignored because the pictures are valid only as a whole; a small change
// therefore forces a full redraw.
bool KeptComponentComposite::invalidate (const juce::Rectangle<int>&)
{
    ++generation;
    return true;
}
} // namespace vesk::ui
