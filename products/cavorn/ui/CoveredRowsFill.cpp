/*
 * Blends a horizontal linear gradient into a software renderer's image directly, one byte at a
 * time. prepare() checks the context and keeps the target image, its clip, its offset and the
 * gradient as a lookup table with a fixed-point step. fill() then spreads the table over one row
 * of bytes and blends that row into each clip rectangle it meets. prepare() must have returned
 * true first, and again after the context's clip, offset or target changes, as fill() works from
 * what was kept.
 */
#include "products/cavorn/ui/CoveredRowsFill.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/ui/SoftwareRendererState.h"

namespace cavorn::ui
{
namespace
{
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexA == 3 && juce::PixelRGB::indexB == 0 &&
                   juce::PixelRGB::indexR == 2,
               "the rows below are blended as little-endian pixels");

// The renderer's blend of premultiplied pixels over a row, one byte at a
// time: each channel, alpha too, plus the target's scaled by 256 minus the
// source's alpha, saturated.
TALVANE_SIMD_CLONES void blendBytes (juce::uint8* dest, const juce::uint8* source, const juce::uint16* keep,
                                     int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        // With source 100, target 200 and alpha 128, keep is 128 and the result is 100 + (200 *
        // 128 >> 8) = 200. At alpha 255 keep is 1, which shifts any target byte to 0, so an opaque
        // source replaces it.
        const unsigned v = source[k] + ((dest[k] * (unsigned)keep[k]) >> 8);
        dest[k] = (juce::uint8) (v > 255u ? 255u : v);
    }
}
} // namespace

bool CoveredRowsFill::prepare (juce::Graphics& g, const juce::ColourGradient& gradient)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (region == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid() || gradient.isRadial)
        return false;
    {
        const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readOnly);
        stride = target.pixelStride;
    }
    // The row is blended as packed bytes, so an RGB image padded to four bytes a pixel is refused.
    if (!((state->image.getFormat() == juce::Image::RGB && stride == 3) ||
          (state->image.getFormat() == juce::Image::ARGB && stride == 4)))
        return false;

    // The gradient as the renderer's fillShape and its linear iterator take it.
    auto g2 = gradient;
    g2.multiplyOpacity (state->fillType.getOpacity());
    offset = state->transform.offset;
    const auto t = juce::AffineTransform::translation ((float)offset.x, (float)offset.y).translated (-0.5f, -0.5f);
    g2.point1.applyTransform (t);
    g2.point2.applyTransform (t);
    // The x distance is a divisor below, so points that nearly coincide are refused too.
    if (std::abs (g2.point1.y - g2.point2.y) >= 0.001f || std::abs (g2.point1.x - g2.point2.x) < 0.001f)
        return false;
    // This is the table's last index, not its size.
    entries = g2.createLookupTable (juce::AffineTransform(), table) - 1;
    // Table entries per pixel with 12 fractional bits: 255 entries over 100 pixels give 10445, so
    // pixel 50 from the start reads entry 522250 >> 12 = 127.
    scale = juce::roundToInt ((double)((juce::int64)entries << 12) / (double)(g2.point2.x - g2.point1.x));
    start = juce::roundToInt (g2.point1.x * (float)scale);
    image = state->image;
    clip = region->clip;
    return true;
}

void CoveredRowsFill::fill (juce::Rectangle<int> area, std::optional<int> skipped)
{
    const auto reach = (area + offset).getIntersection (image.getBounds());
    if (reach.isEmpty() || !image.isValid())
        return;

    // The gradient's bytes and the target's share of each, along the row.
    source.resize ((size_t)(reach.getWidth() * stride));
    keep.resize (source.size());
    for (int i = 0; i < reach.getWidth(); ++i)
    {
        // Columns outside the gradient's two points take its end colours.
        const auto p = table[juce::jlimit (0, entries, ((reach.getX() + i) * scale - start) >> 12)];
        const juce::uint8 bytes[4] = { p.getBlue(), p.getGreen(), p.getRed(), p.getAlpha() };
        for (int c = 0; c < stride; ++c)
        {
            source[(size_t)(i * stride + c)] = bytes[c];
            keep[(size_t)(i * stride + c)] = (juce::uint16) (256 - p.getAlpha());
        }
    }

    const juce::Image::BitmapData target (image, juce::Image::BitmapData::readWrite);
    // Without a skipped column the cut is at the right edge, which leaves the second run empty. A
    // part from 10 to 20 cut at 14 gives the runs 10 to 14 and 15 to 20, ends excluded.
    const int cut = skipped ? *skipped + offset.x : reach.getRight();
    for (const auto& r : clip)
    {
        const auto part = r.getIntersection (reach);
        if (part.isEmpty())
            continue;
        // In runs either side of the skipped column.
        const juce::Range<int> runs[2] = { { part.getX(), juce::jlimit (part.getX(), part.getRight(), cut) },
                                           { juce::jlimit (part.getX(), part.getRight(), cut + 1), part.getRight() } };
        for (const auto& run : runs)
        {
            if (run.isEmpty())
                continue;
            const int at = (run.getStart() - reach.getX()) * stride;
            for (int y = part.getY(); y < part.getBottom(); ++y)
                blendBytes (target.getPixelPointer (run.getStart(), y), source.data() + at, keep.data() + at,
                            run.getLength() * stride);
        }
    }
}
} // namespace cavorn::ui
