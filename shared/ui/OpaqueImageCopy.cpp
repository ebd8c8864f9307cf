/*
 * Puts opaque pixels on the renderer's target by copying rows of bytes instead of blending them.
 * opaqueParts checks that given areas of an image are fully opaque; such a list goes to
 * drawImageCopyingOpaqueParts, which copies those areas through drawOpaqueImageAt and blends what
 * remains through blendLayerAt. Copying needs a rectangular clip, a whole-pixel move, full opacity
 * and matching pixel layouts; otherwise drawLayerAt draws the image.
 */
#include "shared/ui/OpaqueImageCopy.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/PixelRowCopy.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace vantor4::glass
{
namespace
{
constexpr int kRowsAhead = 2;
// Rows from this long on are streamed or fetched ahead by the processor itself.
constexpr size_t kPrefetchedRowBytes = 2048;
} // namespace

juce::Image::PixelFormat softwareTargetFormat (juce::Graphics& g)
{
    const auto* state = softwareRendererState (g.getInternalContext(), true);
    return state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
}

// The alpha of image is not checked: a translucent pixel copied here would replace the target
// instead of blending, so callers must pass opaque pixels. False means only that rows were not
// copied here; the image has still gone to drawLayerAt.
bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    if (region == nullptr || !image.isValid() || !state->transform.isOnlyTranslated ||
        state->fillType.colour.getAlpha() != 0xff || !state->image.isValid() ||
        image.getFormat() != state->image.getFormat() || image.getFormat() == juce::Image::SingleChannel)
    {
        drawLayerAt (g, image, x, y);
        return false;
    }

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (source.pixelStride != target.pixelStride)
    {
        drawLayerAt (g, image, x, y);
        return false;
    }
    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    const auto area = juce::Rectangle<int> (at.x, at.y, image.getWidth(), image.getHeight())
                          .getIntersection (state->image.getBounds());
    size_t total = 0; // pixels in reach: a whole window's picture streams
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (area);
        total += (size_t)part.getWidth() * (size_t)part.getHeight();
    }
    // PixelRowCopy is told the size of the whole job in bytes, not of one row: 800 by 600 pixels
    // at a stride of 4 make 1,920,000.
    const PixelRowCopy rows (total * (size_t)target.pixelStride);
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (area);
        if (part.isEmpty())
            continue;
        const auto bytes = (size_t)(part.getWidth() * target.pixelStride);
        for (int row = part.getY(); row < part.getBottom(); ++row)
        {
            // A short run of each row is too little for the processor to
            // fetch the next row in time: rows a few ahead are asked for.
            if (const int ahead = row + kRowsAhead; ahead < part.getBottom() && bytes < kPrefetchedRowBytes)
                for (size_t b = 0; b < bytes; b += 64)
                {
                    // One request for every 64 bytes of the row. At 4 bytes a pixel, 511 pixels
                    // are 2044 bytes and come here, while 512 reach the limit and do not. The last
                    // two rows of a part have no row that far ahead.
                    __builtin_prefetch (target.getPixelPointer (part.getX(), ahead) + b, 1);
                    __builtin_prefetch (source.getPixelPointer (part.getX() - at.x, ahead - at.y) + b, 0);
                }
            rows.copy (target.getPixelPointer (part.getX(), row),
                       source.getPixelPointer (part.getX() - at.x, row - at.y), bytes);
        }
    }
    return true;
}
// All or nothing: a single pixel below full alpha in any part gives an empty list, not a smaller
// one. Parts are cut to the image first, so the pixel reads stay inside it.
juce::RectangleList<int> opaqueParts (const juce::Image& image, std::initializer_list<juce::Rectangle<int>> parts)
{
    juce::RectangleList<int> list;
    for (const auto& part : parts)
        list.add (part.getIntersection (image.getBounds()));
    list.consolidate();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Each pixel's alpha byte read where it lies (an RGB pixel is opaque).
    const int alphaAt = pixels.pixelFormat == juce::Image::ARGB            ? (int)juce::PixelARGB::indexA
                        : pixels.pixelFormat == juce::Image::SingleChannel ? 0
                                                                           : -1;
    if (alphaAt < 0 && pixels.pixelFormat != juce::Image::RGB)
    {
        for (const auto& part : list)
            for (int y = part.getY(); y < part.getBottom(); ++y)
                for (int x = part.getX(); x < part.getRight(); ++x)
                    if (pixels.getPixelColour (x, y).getAlpha() != 0xff)
                        return {};
        return list;
    }
    if (alphaAt >= 0)
        for (const auto& part : list)
            for (int y = part.getY(); y < part.getBottom(); ++y)
            {
                const auto* p = pixels.getPixelPointer (part.getX(), y) + alphaAt;
                // The and of a row's alphas stays 0xff only if each of them is 0xff, so one test a
                // row is enough.
                juce::uint8 all = 0xff;
                for (int i = 0; i < part.getWidth(); ++i)
                    all &= p[i * pixels.pixelStride];
                if (all != 0xff)
                    return {};
            }
    return list;
}

void drawImageCopyingOpaqueParts (juce::Graphics& g, const juce::Image& image, const juce::RectangleList<int>& opaque)
{
    for (const auto& part : opaque)
        if (g.clipRegionIntersects (part))
            drawOpaqueImageAt (g, image.getClippedImage (part), part.getX(), part.getY());
    // The copied parts must come out of the rest, so that the two together cover the image once.
    // With an empty opaque list the whole image is blended.
    juce::RectangleList<int> rest (image.getBounds());
    rest.subtract (opaque);
    blendLayerAt (g, image, 0, 0, rest);
}
} // namespace vantor4::glass
