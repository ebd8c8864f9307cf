#include "shared/ui/ImageTiles.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <cmath>

namespace vantor4::glass
{
juce::RectangleList<int> litTiles (const juce::Image& image, int tileSize)
{
    juce::RectangleList<int> tiles;
    if (!image.isValid() || tileSize < 1)
        return tiles;

    // Every pixel of an image without alpha covers what lies beneath.
    if (!image.hasAlphaChannel())
    {
        tiles.add (image.getBounds());
        return tiles;
    }

    // Premultiplied: a pixel leaves the destination alone only when all its bytes are 0.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int w = data.width, h = data.height;
    const auto isLit = [&data] (int x, int y)
    {
        const auto* p = data.getPixelPointer (x, y);
        for (int i = 0; i < data.pixelStride; ++i)
            if (p[i] != 0)
                return true;
        return false;
    };

    for (int top = 0; top < h; top += tileSize)
    {
        const int bottom = std::min (h, top + tileSize);
        for (int left = 0; left < w; left += tileSize)
        {
            const int right = std::min (w, left + tileSize);
            bool lit = false;
            for (int y = top; y < bottom && !lit; ++y)
                for (int x = left; x < right && !lit; ++x)
                    lit = isLit (x, y);
            if (lit)
                tiles.add ({ left, top, right - left, bottom - top });
        }
    }
    tiles.consolidate();
    return tiles;
}

void drawLitTilesAtScale (juce::Graphics& g, const juce::Image& image, float scale,
                          const juce::RectangleList<int>& tiles)
{
    if (tiles.isEmpty())
        return;

    // A resampled draw steps its sample positions from where each clipped
    // span starts, so a tile clip would shift them: only a plain blit is
    // limited to the tiles.
    if (scale != 1.0f)
    {
        drawImageAtScale (g, image, scale);
        return;
    }

    // Blended straight into the target's rows where the layer blend can.
    // Else each tile blitted on its own: JUCE builds an image's edge table as
    // large as the image, whatever the clip, and clipping that to many tiles
    // costs more than the blit.
    if (image.getFormat() == juce::Image::ARGB && softwareTargetFormat (g) != juce::Image::UnknownFormat)
    {
        blendLayerAt (g, image, 0, 0, tiles);
        return;
    }
    const auto clip = g.getClipBounds();
    for (const auto& t : tiles)
        if (const auto part = t.getIntersection (clip).getIntersection (image.getBounds()); !part.isEmpty())
            g.drawImageAt (image.getClippedImage (part), part.getX(), part.getY());
}
} // namespace vantor4::glass
