#include "shared/ui/ImageTiles.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

    // Premultiplied: a pixel leaves the destination alone only when all its
    // bytes are 0. A band of rows at a time, each row's bytes of the tiles
    // not yet lit tested eight at a time.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int w = data.width, h = data.height, stride = data.pixelStride;
    const auto anyByte = [] (const juce::uint8* p, size_t n)
    {
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            juce::uint64 word;
            std::memcpy (&word, p + i, 8);
            if (word != 0)
                return true;
        }
        for (; i < n; ++i)
            if (p[i] != 0)
                return true;
        return false;
    };

    const int columns = (w + tileSize - 1) / tileSize;
    std::vector<char> lit ((size_t)columns);
    for (int top = 0; top < h; top += tileSize)
    {
        const int bottom = std::min (h, top + tileSize);
        std::fill (lit.begin(), lit.end(), 0);
        int unlit = columns;
        for (int y = top; y < bottom && unlit > 0; ++y)
        {
            const auto* row = data.getLinePointer (y);
            for (int c = 0; c < columns; ++c)
            {
                if (lit[(size_t)c])
                    continue;
                const int left = c * tileSize, right = std::min (w, left + tileSize);
                if (anyByte (row + (size_t)left * (size_t)stride, (size_t)(right - left) * (size_t)stride))
                {
                    lit[(size_t)c] = 1;
                    --unlit;
                }
            }
        }
        for (int c = 0; c < columns; ++c)
            if (lit[(size_t)c])
            {
                const int left = c * tileSize, right = std::min (w, left + tileSize);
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
