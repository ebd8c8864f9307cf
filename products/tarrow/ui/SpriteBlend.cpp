#include "products/tarrow/ui/SpriteBlend.h"

#include "products/tarrow/ui/PixelBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace skerrowui
{
namespace
{
struct Run
{
    int from, to;
};
constexpr size_t maxRuns = 128;

// Where the renderer blits an image drawn at (x, y): the device pixel of its
// top-left, found as JUCE finds it (a transform within its tolerance of a
// move by whole pixels blits too); none where it resamples.
std::optional<juce::Point<int>> blitPlace (const vantor4::glass::SoftwareRendererState& state, int x, int y)
{
    if (state.transform.isOnlyTranslated)
        return juce::Point<int> (x, y) + state.transform.offset;
    const auto t = state.transform.getTransformWith (juce::AffineTransform::translation ((float)x, (float)y));
    constexpr float tolerance = 0.002f;
    if (!(std::abs (t.mat01) < tolerance && std::abs (t.mat10) < tolerance && std::abs (t.mat00 - 1.0f) < tolerance &&
          std::abs (t.mat11 - 1.0f) < tolerance))
        return std::nullopt;
    const int tx = (int)(t.getTranslationX() * 256.0f), ty = (int)(t.getTranslationY() * 256.0f);
    if (state.interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
        return std::nullopt;
    return juce::Point<int> ((tx + 128) >> 8, (ty + 128) >> 8);
}
// Blends rows of a picture `width` wide and as high as the image at (x, y);
// row (source, sx, sy, n) gives n pixels of the picture from column sx of
// row sy. False, with nothing drawn, where the context is not one this
// handles.
// With spans, each row's clear ends are left out.
template <typename Row>
bool blendRows (juce::Graphics& g, const juce::Image& image, int x, int y, int width, Row&& row,
                const RowSpans* spans = nullptr)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (region == nullptr || !image.isValid() || image.getFormat() != juce::Image::ARGB || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB || region->clip.getNumRectangles() > (int)maxRuns)
        return false;
    const auto place = blitPlace (*state, x, y);
    if (!place.has_value())
        return false;
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (source.pixelStride != 4 || target.pixelStride != 4)
        return false;

    // The renderer's edge table gives each run's first pixel the extra alpha
    // (colour alpha + 1) and the rest of the run (255 * extra) >> 8, which
    // from 254 up is the plain blend.
    const juce::uint32 extra = (juce::uint32)state->fillType.colour.getAlpha() + 1;
    const juce::uint32 inner = (255 * extra) >> 8;
    const juce::uint32 rest = inner < 0xfe ? inner : 0x100;

    const auto at = *place;
    const bool plainRows = width == image.getWidth(); // else the rows are widened
    const auto area = juce::Rectangle<int> (at.x, at.y, width, image.getHeight())
                          .getIntersection (state->image.getBounds())
                          .getIntersection (region->clip.getBounds());
    // Only the clip's rectangles that reach the picture matter: a frame's
    // clip holds many, a sprite meets a few.
    std::array<juce::Rectangle<int>, maxRuns> reached;
    size_t numReached = 0;
    for (const auto& c : region->clip)
        if (const auto part = c.getIntersection (area); !part.isEmpty())
            reached[numReached++] = part;
    if (numReached == 0)
        return true;
    // The clip's spans are alike from row to row between the rows where a
    // rectangle starts or ends: found once for each such band.
    std::array<int, 2 * maxRuns + 2> edges;
    size_t numEdges = 0;
    edges[numEdges++] = area.getY();
    edges[numEdges++] = area.getBottom();
    for (size_t i = 0; i < numReached; ++i)
        for (const int e : { reached[i].getY(), reached[i].getBottom() })
            if (e > area.getY() && e < area.getBottom())
                edges[numEdges++] = e;
    std::sort (edges.begin(), edges.begin() + (std::ptrdiff_t)numEdges);
    std::array<Run, maxRuns> runs;
    for (size_t band = 0; band + 1 < numEdges; ++band)
    {
        const int top = edges[band], bottom = edges[band + 1];
        if (top == bottom)
            continue;
        // The clip's spans on these rows, abutting ones joined as the edge table joins them.
        size_t n = 0;
        for (size_t i = 0; i < numReached; ++i)
            if (const auto& c = reached[i]; top >= c.getY() && top < c.getBottom())
                runs[n++] = { c.getX(), c.getRight() };
        std::sort (runs.begin(), runs.begin() + (std::ptrdiff_t)n,
                   [] (const Run& a, const Run& b) { return a.from < b.from; });
        size_t joined = 0;
        for (size_t i = 0; i < n; ++i)
        {
            if (joined > 0 && runs[joined - 1].to >= runs[i].from)
                runs[joined - 1].to = juce::jmax (runs[joined - 1].to, runs[i].to);
            else
                runs[joined++] = runs[i];
        }
        for (int r = top; r < bottom; ++r)
        {
            // A run is a few cache lines of each row: the next row's are
            // fetched while this one blends.
            if (r + 1 < bottom)
                for (size_t i = 0; i < joined; ++i)
                {
                    const int n = runs[i].to - runs[i].from;
                    const auto* d = target.getPixelPointer (runs[i].from, r + 1);
                    const auto* s = source.getPixelPointer (runs[i].from - at.x, r + 1 - at.y);
                    for (int b = 0; b < 4 * n; b += 64)
                    {
                        __builtin_prefetch (d + b, 1);
                        if (plainRows)
                            __builtin_prefetch (s + b, 0);
                    }
                }
            for (size_t i = 0; i < joined; ++i)
            {
                int from = runs[i].from, to = runs[i].to;
                if (spans != nullptr)
                {
                    const auto& held = spans->rows[(size_t)(r - at.y)];
                    from = juce::jmax (from, at.x + held.from);
                    to = juce::jmin (to, at.x + held.to);
                    if (from >= to)
                        continue;
                }
                auto* d = target.getPixelPointer (from, r);
                const auto* s = row (source, from - at.x, r - at.y, to - from);
                // A run whose first pixels are clear leaves them as they are: its
                // first blended pixel is one of the rest.
                blendRun (d, s, to - from, from == runs[i].from ? extra : rest, rest);
            }
        }
    }
    return true;
}
} // namespace

bool blitSpriteAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    return blendRows (g, image, x, y, image.getWidth(),
                      [] (const juce::Image::BitmapData& source, int sx, int sy, int)
                      { return static_cast<const juce::uint8*> (source.getPixelPointer (sx, sy)); });
}

RowSpans RowSpans::of (const juce::Image& image)
{
    RowSpans spans;
    spans.rows.resize ((size_t)juce::jmax (0, image.getHeight()));
    if (!image.isValid() || image.getFormat() != juce::Image::ARGB)
    {
        for (auto& span : spans.rows)
            span = { 0, image.getWidth() };
        return spans;
    }
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
        int from = 0, to = data.width;
        while (from < to && line[from] == 0)
            ++from;
        while (to > from && line[to - 1] == 0)
            --to;
        spans.rows[(size_t)y] = { from, to };
    }
    return spans;
}

void drawSpriteWithinSpans (juce::Graphics& g, const juce::Image& image, const RowSpans& spans, int x, int y)
{
    const bool fits = (int)spans.rows.size() == image.getHeight();
    if (!fits || !blendRows (
                     g, image, x, y, image.getWidth(),
                     [] (const juce::Image::BitmapData& source, int sx, int sy, int)
                     { return static_cast<const juce::uint8*> (source.getPixelPointer (sx, sy)); },
                     &spans))
        g.drawImageAt (image, x, y);
}

bool drawSpriteAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (blitSpriteAt (g, image, x, y))
        return true;
    g.drawImageAt (image, x, y);
    return false;
}

bool drawSpriteAcross (juce::Graphics& g, const juce::Image& image, int x, int y, int width, int middle)
{
    const int w = image.getWidth(), added = width - w;
    if (added < 0 || middle < 0 || middle >= w)
        return false;
    thread_local std::vector<juce::uint32> widened;
    return blendRows (g, image, x, y, width,
                      [&] (const juce::Image::BitmapData& source, int sx, int sy, int n)
                      {
                          widened.resize ((size_t)n);
                          const auto* line = reinterpret_cast<const juce::uint32*> (source.getLinePointer (sy));
                          for (int i = 0; i < n;)
                          {
                              // Runs of the columns before the middle, the middle repeated, those after.
                              const int c = sx + i;
                              if (c < middle || c >= middle + added + 1)
                              {
                                  const int from = c < middle ? c : c - added;
                                  const int count = juce::jmin (n - i, c < middle ? middle - c : width - c);
                                  std::memcpy (widened.data() + i, line + from, 4 * (size_t)count);
                                  i += count;
                              }
                              else
                              {
                                  const int count = juce::jmin (n - i, middle + added + 1 - c);
                                  std::fill_n (widened.data() + i, count, line[middle]);
                                  i += count;
                              }
                          }
                          return reinterpret_cast<const juce::uint8*> (widened.data());
                      });
}

bool drawRowsAlike (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity,
                    juce::Image& strip)
{
    // Resampled, the picture is the same along each row too but for its
    // part-pixel ends: a strip of it with the same ends and a few columns
    // between is resampled, its middle column repeated across.
    const int cut = juce::jmax (0, (int)std::floor (area.getWidth()) - 6);
    if (cut == 0 || sprite.isNull() || opacity <= 0.0f || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    const juce::Point<float> whole (std::floor (area.getX()), std::floor (area.getY()));
    const juce::Rectangle<float> within (area.getX() - whole.x, area.getY() - whole.y, area.getWidth() - (float)cut,
                                         area.getHeight());
    const auto outer = within.getSmallestIntegerContainer().withPosition (0, 0);
    if (strip.getWidth() < outer.getWidth() || strip.getHeight() < outer.getHeight())
        strip = juce::Image (juce::Image::ARGB, juce::jmax (outer.getWidth(), strip.getWidth()),
                             juce::jmax (outer.getHeight(), strip.getHeight()), false, juce::SoftwareImageType());
    strip.clear (outer);
    juce::Graphics (strip).drawImage (sprite, within, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (juce::jmin (opacity, 1.0f));
    const auto part = strip.getClippedImage (outer);
    const int width = outer.getWidth() + cut, middle = outer.getWidth() / 2;
    if (drawSpriteAcross (g, part, (int)whole.x, (int)whole.y, width, middle))
        return true;
    // Elsewhere (an RGB window) the widened picture is drawn by JUCE: the
    // same pixels drawSpriteAt gives.
    juce::Image wide (juce::Image::ARGB, width, outer.getHeight(), true, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData from (part, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (wide, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < outer.getHeight(); ++y)
            for (int x = 0; x < width; ++x)
            {
                const int c = x < middle ? x : x <= middle + cut ? middle : x - cut;
                std::memcpy (to.getPixelPointer (x, y), from.getPixelPointer (c, y), 4);
            }
    }
    g.drawImageAt (wide, (int)whole.x, (int)whole.y);
    return true;
}

void KeptRoundedFill::fill (juce::Graphics& g, juce::Rectangle<float> shape, float cornerSize)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr || !state->fillType.isColour())
    {
        g.fillRoundedRectangle (shape, cornerSize);
        return;
    }
    // Graphics::fillPath and the renderer's fillPath, step by step.
    if (state->clip == nullptr)
        return;
    const auto trans = state->transform.getTransformWith ({});
    const auto clip = state->clip->getClipBounds();
    if (!table.has_value() || shape != area || cornerSize != corner || trans != transform || clip != clipBounds)
    {
        juce::Path path;
        path.addRoundedRectangle (shape, cornerSize);
        shapeBounds = path.getBoundsTransformed (trans).getSmallestIntegerContainer();
        pathEmpty = path.isEmpty();
        table.emplace (clip, path, trans);
        area = shape;
        corner = cornerSize;
        transform = trans;
        clipBounds = clip;
        ++made;
    }
    if (!pathEmpty && shapeBounds.intersects (clip))
        state->fillShape (
            *new juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::EdgeTableRegion (*table),
            false);
}

void fillSmallPath (juce::Graphics& g, const juce::Path& path)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region = vantor4::glass::rectangleClipOf (state);
    if (region == nullptr || !state->fillType.isColour())
    {
        g.fillPath (path);
        return;
    }
    // Graphics::fillPath, the renderer's fillPath and fillShape, step by step.
    if (path.isEmpty())
        return;
    const auto trans = state->transform.getTransformWith ({});
    const auto clip = region->getClipBounds();
    const auto shape = path.getBoundsTransformed (trans).getSmallestIntegerContainer();
    if (!shape.intersects (clip))
        return;
    using Regions = juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>;
    Regions::Base::Ptr kept (*new Regions::EdgeTableRegion (clip, path, trans));
    auto& table = static_cast<Regions::EdgeTableRegion&> (*kept).edgeTable;
    const auto rows = shape.expanded (0, 1);
    juce::RectangleList<int> inverse (table.getMaximumBounds());
    if (inverse.subtract (region->clip))
        for (const auto& r : inverse)
            if (r.getY() < rows.getBottom() && r.getBottom() > rows.getY())
                table.excludeRectangle (r);
    if (!table.isEmpty())
        kept->fillAllWithColour (*state, state->fillType.colour.getPixelARGB(), false);
}
} // namespace skerrowui
