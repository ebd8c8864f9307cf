#include "products/cavorn/ui/CoveredRowsFill.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <vector>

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
        const unsigned v = source[k] + ((dest[k] * (unsigned)keep[k]) >> 8);
        dest[k] = (juce::uint8) (v > 255u ? 255u : v);
    }
}

const vantor4::glass::SoftwareRectangleClip* rectangleClip (vantor4::glass::SoftwareRendererState* state)
{
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    return region != nullptr && state->transform.isOnlyTranslated && state->image.isValid() &&
                   region->clip.getNumRectangles() == 1
               ? region
               : nullptr;
}
} // namespace

bool clippedToOneRectangle (juce::Graphics& g)
{
    return rectangleClip (vantor4::glass::softwareRendererState (g.getInternalContext(), true)) != nullptr;
}

bool fillCoveredRows (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Range<int> columns,
                      juce::Range<int> rows, const std::vector<int>& skipped)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClip (state);
    if (region == nullptr || gradient.isRadial)
        return false;
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const int stride = target.pixelStride;
    if (!((state->image.getFormat() == juce::Image::RGB && stride == 3) ||
          (state->image.getFormat() == juce::Image::ARGB && stride == 4)))
        return false;

    // The gradient as the renderer's fillShape and its linear iterator take it.
    auto g2 = gradient;
    g2.multiplyOpacity (state->fillType.getOpacity());
    const auto offset = state->transform.offset;
    const auto t = juce::AffineTransform::translation ((float)offset.x, (float)offset.y).translated (-0.5f, -0.5f);
    g2.point1.applyTransform (t);
    g2.point2.applyTransform (t);
    if (std::abs (g2.point1.y - g2.point2.y) >= 0.001f || std::abs (g2.point1.x - g2.point2.x) < 0.001f)
        return false;
    juce::HeapBlock<juce::PixelARGB> table;
    const int entries = g2.createLookupTable (juce::AffineTransform(), table) - 1;
    const int scale = juce::roundToInt ((double)((juce::int64)entries << 12) / (double)(g2.point2.x - g2.point1.x));
    const int start = juce::roundToInt (g2.point1.x * (float)scale);

    const auto area = juce::Rectangle<int>::leftTopRightBottom (columns.getStart(), rows.getStart(), columns.getEnd(),
                                                                rows.getEnd()) +
                      offset;
    const auto reach = area.getIntersection (state->image.getBounds());
    if (reach.isEmpty())
        return true;

    // The gradient's bytes and the target's share of each, along the row.
    std::vector<juce::uint8> source ((size_t)(reach.getWidth() * stride));
    std::vector<juce::uint16> keep (source.size());
    for (int i = 0; i < reach.getWidth(); ++i)
    {
        const int x = reach.getX() + i;
        const auto p = table[juce::jlimit (0, entries, (x * scale - start) >> 12)];
        const juce::uint8 bytes[4] = { p.getBlue(), p.getGreen(), p.getRed(), p.getAlpha() };
        for (int c = 0; c < stride; ++c)
        {
            source[(size_t)(i * stride + c)] = bytes[c];
            keep[(size_t)(i * stride + c)] = (juce::uint16) (256 - p.getAlpha());
        }
    }

    // The clip's one rectangle, in runs between the skipped columns.
    const auto part = region->clip.getBounds().getIntersection (reach);
    if (part.isEmpty())
        return true;
    std::vector<int> cuts;
    for (int c : skipped)
        if (c + offset.x >= part.getX() && c + offset.x < part.getRight())
            cuts.push_back (c + offset.x);
    std::sort (cuts.begin(), cuts.end());
    cuts.push_back (part.getRight());
    int from = part.getX();
    for (int cut : cuts)
    {
        if (cut > from)
        {
            const int at = (from - reach.getX()) * stride;
            for (int y = part.getY(); y < part.getBottom(); ++y)
                blendBytes (target.getPixelPointer (from, y), source.data() + at, keep.data() + at,
                            (cut - from) * stride);
        }
        from = std::max (from, cut + 1);
    }
    return true;
}
} // namespace cavorn::ui
