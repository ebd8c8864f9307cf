/*
 * Fills a rectangle with a vertical gradient by writing straight into the software renderer's
 * image, with one table colour per row. fillVerticalGradientRect() first checks that the graphics
 * state suits this, then cuts the area to the clip as an edge table and lets VerticalRows blend
 * its rows and pixels. Where the state doesn't suit, the normal g.fillRect() draws instead and the
 * result is false. True means that no fallback was needed, also when nothing was left to draw.
 */
#include "products/tarrow/ui/VerticalGradientFill.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <type_traits>

namespace skerrowui
{
namespace
{
using Regions = juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>;

// JUCE's Gradient<PixelType, Linear> edge table filler for a vertical
// gradient: each row the table's entry at its height, blended at the edge
// table's level; whole runs of an ARGB target blended as rows.
template <typename PixelType> struct VerticalRows : vantor4::glass::EdgeTableRectangles<VerticalRows<PixelType>>
{
    VerticalRows (const juce::Image::BitmapData& d, const juce::ColourGradient& g, const juce::PixelARGB* colours,
                  int numColours, juce::uint32* spanStore, int spanWidth)
        : dest (d), table (colours), numEntries (numColours - 1), span (spanStore), spanLength (spanWidth)
    {
        // As the renderer's Linear iterator works out its rows.
        scale =
            juce::roundToInt ((double)((int64_t)numEntries << (int)numScaleBits) / (double)(g.point2.y - g.point1.y));
        // Fixed point with 12 fraction bits. With 256 colours from y 10 to y 110, scale is 255 *
        // 4096 / 100, rounded to 10445, and start is 104450.
        start = juce::roundToInt (g.point1.y * (float)scale);
    }
    // The edge table calls this before the pixels and runs of a row, which rely on line and colour
    // being set here.
    void setEdgeTableYPos (int y) noexcept
    {
        line = dest.getLinePointer (y);
        // With those numbers, row 60 gives (626700 - 104450) >> 12 = entry 127. Rows above or
        // below the gradient take the first or last colour.
        colour = table[juce::jlimit (0, numEntries, (y * scale - start) >> (int)numScaleBits)];
    }
    PixelType* pixel (int x) const noexcept { return reinterpret_cast<PixelType*> (line + x * dest.pixelStride); }
    void handleEdgeTablePixel (int x, int level) const noexcept { pixel (x)->blend (colour, (juce::uint32)level); }
    void handleEdgeTablePixelFull (int x) const noexcept { pixel (x)->blend (colour); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        if (level < 0xff)
        {
            for (int k = 0; k < width; ++k)
                pixel (x + k)->blend (colour, (juce::uint32)level);
            return;
        }
        handleEdgeTableLineFull (x, width);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
        {
            if (width <= spanLength)
            {
                // The row's colour laid out once per row, as far as a run needs it.
                const auto argb = colour.getNativeARGB();
                // The first spanFilled entries of span hold spanColour. A new colour voids them
                // all; with the same colour a run of 30 after one of 10 writes only 20 more, and a
                // shorter run writes none.
                if (spanColour != argb)
                    spanFilled = 0;
                for (; spanFilled < width; ++spanFilled)
                    span[spanFilled] = argb;
                spanColour = argb;
                vantor4::glass::blendArgbRow (line + 4 * x, reinterpret_cast<const juce::uint8*> (span), width);
                return;
            }
        }
        for (int k = 0; k < width; ++k)
            pixel (x + k)->blend (colour);
    }

    enum
    {
        numScaleBits = 12
    };
    // The image data, colour table and span buffer are borrowed and must outlive this object.
    const juce::Image::BitmapData& dest;
    const juce::PixelARGB* table;
    const int numEntries;
    int scale = 0, start = 0;
    juce::PixelARGB colour;
    juce::uint8* line = nullptr;
    juce::uint32* span;
    const int spanLength;
    juce::uint32 spanColour = 0;
    int spanFilled = 0;
};
} // namespace

bool fillVerticalGradientRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    // The null test on state must stay first, as the later conditions read through it.
    if (state == nullptr || state->clip == nullptr || !state->transform.isOnlyTranslated ||
        !state->fillType.isGradient() || state->fillType.gradient == nullptr || state->fillType.gradient->isRadial ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        g.fillRect (area);
        return false;
    }
    const vantor4::glass::RendererGradient fill (*state);
    const auto& p1 = fill.gradient.point1;
    const auto& p2 = fill.gradient.point2;
    // Written as a negated "less than" so that a NaN difference also takes the fallback.
    if (!fill.isIdentity || fill.entries <= 0 || !(std::abs (p1.x - p2.x) < 0.001f))
    {
        g.fillRect (area);
        return false;
    }
    // As the renderer fills a float rectangle: moved and cut to the clip's
    // bounds as an edge table, cut to the clip.
    const auto clipped = state->clip->getClipBounds().toFloat().getIntersection (state->transform.translated (area));
    if (clipped.isEmpty())
        return true;
    Regions::Base::Ptr shape;
    auto* region = vantor4::glass::clippedEdgeTable (*state, clipped, shape);
    // This has to come before the region test: a null shape counts as nothing to draw, while a
    // shape without a region needs the fallback.
    if (shape == nullptr)
        return true;
    if (region == nullptr)
    {
        g.fillRect (area);
        return false;
    }
    // Read access is needed as well, because blending mixes with the pixels already there.
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    // Sized from the edge table's full width so that its runs fit; a longer one would be blended
    // pixel by pixel.
    const int width = region->edgeTable.getMaximumBounds().getWidth() + 4;
    juce::HeapBlock<juce::uint32> span ((size_t)width);
    if (format == juce::Image::ARGB)
    {
        VerticalRows<juce::PixelARGB> rows (target, fill.gradient, fill.table, fill.entries, span, width);
        region->edgeTable.iterate (rows);
    }
    else
    {
        VerticalRows<juce::PixelRGB> rows (target, fill.gradient, fill.table, fill.entries, span, width);
        region->edgeTable.iterate (rows);
    }
    return true;
}
} // namespace skerrowui
