#include "shared/ui/LinearGradientFill.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <type_traits>

namespace vantor4::glass
{
namespace
{
using Regions = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>;
using juce::RenderingHelpers::GradientPixelIterators::Linear;

// JUCE's Gradient<PixelType, Linear> edge table filler, the same blends: a
// run's colours gathered into a row (one colour a row for a gradient down the
// rows) and blended as rows into ARGB.
template <typename PixelType> struct LinearRows : Linear, EdgeTableRectangles<LinearRows<PixelType>>
{
    LinearRows (const juce::Image::BitmapData& d, const RendererGradient& g, juce::uint32* spanStore)
        : Linear (g.gradient, g.transform, g.table, g.entries - 1), dest (d), span (spanStore),
          rows (std::is_same_v<PixelType, juce::PixelARGB> && d.pixelStride == 4)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        line = dest.getLinePointer (y);
        setY (y);
    }

    PixelType* pixel (int x) const noexcept { return reinterpret_cast<PixelType*> (line + x * dest.pixelStride); }

    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        pixel (x)->blend (getPixel (x), (juce::uint32)level);
    }
    void handleEdgeTablePixelFull (int x) const noexcept { pixel (x)->blend (getPixel (x)); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        if (level < 0xff)
            blendLine (x, width, (juce::uint32)level);
        else
            blendLine (x, width, 256);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { blendLine (x, width, 256); }

    void blendLine (int x, int width, juce::uint32 level) noexcept
    {
        if (width <= 0)
            return;
        if (vertical && level == 256 && linePix.getAlpha() == 0xff)
        {
            // Over anything an opaque colour blends to itself.
            for (int i = 0; i < width; ++i)
                pixel (x + i)->set (linePix);
            return;
        }
        if (!rows)
        {
            for (int i = 0; i < width; ++i)
            {
                if (level == 256)
                    pixel (x + i)->blend (getPixel (x + i));
                else
                    pixel (x + i)->blend (getPixel (x + i), level);
            }
            return;
        }
        if (vertical)
        {
            const auto word = linePix.getNativeARGB();
            if (word != spanWord || width > spanFilled)
            {
                std::fill (span, span + width, word);
                spanWord = word;
                spanFilled = width;
            }
        }
        else
        {
            for (int i = 0; i < width; ++i)
                span[i] = getPixel (x + i).getNativeARGB();
            spanFilled = 0;
        }
        auto* to = line + 4 * x;
        const auto* from = reinterpret_cast<const juce::uint8*> (span);
        if (level == 256)
            blendArgbRow (to, from, width);
        else
            blendArgbRowAt (to, from, width, level);
    }

    const juce::Image::BitmapData& dest;
    juce::uint32* span;
    const bool rows;
    juce::uint8* line = nullptr;
    juce::uint32 spanWord = 0;
    int spanFilled = 0;
};

static_assert (sizeof (juce::PixelARGB) == 4, "a row of colours is read as words");

// The state when its fill is a linear gradient and the renderer's target is
// an ARGB or RGB image; else null.
SoftwareRendererState* linearState (juce::Graphics& g)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (state == nullptr || state->clip == nullptr || !state->fillType.isGradient() ||
        state->fillType.gradient == nullptr || state->fillType.gradient->isRadial ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
        return nullptr;
    return state;
}

// As the renderer's fillShape fills an edge table with a linear gradient.
void fillLinearRegion (SoftwareRendererState& state, Regions::EdgeTableRegion& region)
{
    const RendererGradient gradient (state);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    juce::HeapBlock<juce::uint32> span ((size_t)region.edgeTable.getMaximumBounds().getWidth() + 4);
    if (state.image.getFormat() == juce::Image::ARGB)
    {
        LinearRows<juce::PixelARGB> rows (target, gradient, span);
        region.edgeTable.iterate (rows);
    }
    else
    {
        LinearRows<juce::PixelRGB> rows (target, gradient, span);
        region.edgeTable.iterate (rows);
    }
}

// As the renderer's fillShape fills a list of rectangles with a linear gradient.
void fillLinearList (SoftwareRendererState& state, const juce::RectangleList<int>& list)
{
    const RendererGradient gradient (state);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    juce::HeapBlock<juce::uint32> span ((size_t)list.getBounds().getWidth() + 4);
    const auto fillRows = [&list] (auto& rows)
    {
        for (const auto& r : list)
            rows.handleEdgeTableRectangleFull (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    };
    if (state.image.getFormat() == juce::Image::ARGB)
    {
        LinearRows<juce::PixelARGB> rows (target, gradient, span);
        fillRows (rows);
    }
    else
    {
        LinearRows<juce::PixelRGB> rows (target, gradient, span);
        fillRows (rows);
    }
}
} // namespace

bool fillLinearRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    // As the renderer fills a float rectangle: moved (or scaled), cut to the
    // clip's bounds as an edge table, cut to the clip.
    auto* state = linearState (g);
    if (state == nullptr || state->transform.isRotated)
    {
        g.fillRect (area);
        return false;
    }
    const auto moved =
        state->transform.isOnlyTranslated ? state->transform.translated (area) : state->transform.transformed (area);
    return fillRectRegion (g, *state, area, moved, [state] (auto& region) { fillLinearRegion (*state, region); });
}

bool fillLinearPixelRect (juce::Graphics& g, juce::Rectangle<int> area)
{
    // As the renderer fills an int rectangle: moved (or scaled to the whole
    // pixels it touches), cut to the clip's bounds as a list of rectangles,
    // cut to the clip.
    auto* state = linearState (g);
    if (state == nullptr || state->transform.isRotated)
    {
        g.fillRect (area);
        return false;
    }
    const auto moved =
        state->transform.isOnlyTranslated ? state->transform.translated (area) : state->transform.transformed (area);
    const auto clipped = state->clip->getClipBounds().getIntersection (moved);
    if (clipped.isEmpty())
        return true;
    const auto shape = state->clip->applyClipTo (Regions::Base::Ptr (*new Regions::RectangleListRegion (clipped)));
    if (shape == nullptr)
        return true;
    if (auto* list = dynamic_cast<Regions::RectangleListRegion*> (shape.get()))
        fillLinearList (*state, list->clip);
    else if (auto* table = dynamic_cast<Regions::EdgeTableRegion*> (shape.get()))
        fillLinearRegion (*state, *table);
    else
    {
        g.fillRect (area);
        return false;
    }
    return true;
}

bool fillLinearAll (juce::Graphics& g)
{
    return fillLinearPixelRect (g, g.getClipBounds());
}

bool fillLinearPath (juce::Graphics& g, const juce::Path& path)
{
    // As the renderer fills a path: an edge table of it transformed, within
    // the clip's bounds, cut to the clip.
    auto* state = linearState (g);
    if (state == nullptr)
    {
        g.fillPath (path);
        return false;
    }
    return fillPathRegion (g, *state, path, [state] (auto& region) { fillLinearRegion (*state, region); });
}
} // namespace vantor4::glass
