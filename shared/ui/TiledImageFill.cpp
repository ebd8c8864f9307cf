#include "shared/ui/TiledImageFill.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace vantor4::glass
{
namespace
{
// JUCE's ImageFill<PixelARGB, PixelARGB, true>: each pixel the tile's at its
// place modulo the tile's size, blended at the fill's alpha (and the edge
// table's level).
struct TileRows : EdgeTableRectangles<TileRows>
{
    TileRows (const juce::Image::BitmapData& d, const juce::Image::BitmapData& s, int alpha, int x, int y)
        : dest (d), src (s), extraAlpha (alpha + 1), xOffset (juce::negativeAwareModulo (x, s.width) - s.width),
          yOffset (juce::negativeAwareModulo (y, s.height) - s.height)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        destLine = dest.getLinePointer (y);
        srcLine = src.getLinePointer ((y - yOffset) % src.height);
    }
    juce::PixelARGB* destPixel (int x) const noexcept { return reinterpret_cast<juce::PixelARGB*> (destLine + 4 * x); }
    const juce::PixelARGB& srcPixel (int x) const noexcept
    {
        return *reinterpret_cast<const juce::PixelARGB*> (srcLine + 4 * ((x - xOffset) % src.width));
    }
    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        destPixel (x)->blend (srcPixel (x), (juce::uint32) ((level * extraAlpha) >> 8));
    }
    void handleEdgeTablePixelFull (int x) const noexcept
    {
        destPixel (x)->blend (srcPixel (x), (juce::uint32)extraAlpha);
    }
    // Below 0xfe a run is blended at its level, from there on as it is; in
    // pieces that each end at the tile's right edge.
    void run (int x, int width, int level) const noexcept
    {
        int from = (x - xOffset) % src.width;
        while (width > 0)
        {
            const int n = juce::jmin (width, src.width - from);
            if (level < 0xfe)
                blendArgbRowAt (destLine + 4 * x, srcLine + 4 * from, n, (juce::uint32)level);
            else
                blendArgbRow (destLine + 4 * x, srcLine + 4 * from, n);
            x += n;
            width -= n;
            from = 0;
        }
    }
    void handleEdgeTableLine (int x, int width, int level) const noexcept { run (x, width, (level * extraAlpha) >> 8); }
    void handleEdgeTableLineFull (int x, int width) const noexcept { run (x, width, extraAlpha); }

    const juce::Image::BitmapData& dest;
    const juce::Image::BitmapData& src;
    const int extraAlpha, xOffset, yOffset;
    juce::uint8* destLine = nullptr;
    const juce::uint8* srcLine = nullptr;
};
} // namespace

bool fillTiledRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    // As the renderer fills a float rectangle moved by whole pixels: cut to
    // the clip's bounds as an edge table, cut to the clip, and the tile
    // drawn untransformed where its move rounds to whole pixels exactly.
    auto* state = softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr || state->clip == nullptr || !state->transform.isOnlyTranslated ||
        !state->fillType.isTiledImage() || !state->fillType.image.isValid() ||
        state->fillType.image.getFormat() != juce::Image::ARGB || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB)
    {
        g.fillRect (area);
        return false;
    }
    const auto t = state->transform.getTransformWith (state->fillType.transform);
    const float tx = t.getTranslationX(), ty = t.getTranslationY();
    if (!t.isOnlyTranslation() || tx != std::floor (tx) || ty != std::floor (ty) || std::abs (tx) > 1.0e6f ||
        std::abs (ty) > 1.0e6f)
    {
        g.fillRect (area);
        return false;
    }

    const auto clipped = state->clip->getClipBounds().toFloat().getIntersection (state->transform.translated (area));
    if (clipped.isEmpty())
        return true;
    juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::Base::Ptr shape;
    auto* region = clippedEdgeTable (*state, clipped, shape);
    if (shape == nullptr)
        return true;
    const juce::Image::BitmapData tile (state->fillType.image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (region == nullptr || tile.pixelStride != 4 || target.pixelStride != 4)
    {
        g.fillRect (area);
        return false;
    }
    TileRows rows (target, tile, state->fillType.colour.getAlpha(), (int)tx, (int)ty);
    region->edgeTable.iterate (rows);
    return true;
}
} // namespace vantor4::glass
