#include "shared/ui/FlatMeterFills.h"

#include "shared/ui/LayerBlend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace vantor4::glass::meterfills
{
namespace
{
// The rows of a rounded rectangle between its corners, as the renderer's
// edge table holds them (its sides at x1 and x2 in 1/256 pixel, level 255
// between), iterated as juce::EdgeTable::iterate iterates such rows, within
// the columns [from, to): a clip's rectangle cuts the table at whole pixels,
// and a whole pixel of a run is blended alike as a pixel or a line.
struct StraightRows
{
    int x1, x2, top, bottom, from, to;

    template <class Callback> void iterate (Callback& callback) const noexcept
    {
        constexpr int scale = 256, level = 255;
        const auto pixel = [&] (int x, int alpha)
        {
            if (x < from || x >= to)
                return;
            if (alpha >= 255)
                callback.handleEdgeTablePixelFull (x);
            else
                callback.handleEdgeTablePixel (x, alpha);
        };
        for (int y = top; y < bottom; ++y)
        {
            callback.setEdgeTableYPos (y);
            int levelAccumulator = 0;
            const int endOfRun = x2 / scale;
            if (endOfRun == x1 / scale)
                levelAccumulator += (x2 - x1) * level;
            else
            {
                const int x = x1 / scale;
                if (const int first = (0x100 - (x1 & 0xff)) * level / scale; first > 0)
                    pixel (x, first);
                const int start = std::max (x + 1, from), end = std::min (endOfRun, to);
                if (end > start)
                    callback.handleEdgeTableLine (start, end - start, level);
                levelAccumulator = (x2 & 0xff) * level;
            }
            if (levelAccumulator / scale > 0)
                pixel (x2 / scale, levelAccumulator / scale);
        }
    }
};

// The most rectangles a clip may hold for its rows' columns to be worked out
// here; a clip of more is left to the renderer.
constexpr int maxClipRectangles = 16;

// Runs of an edge table built over the clip's bounds, replayed as the
// renderer iterates that table once the clip's gaps are excluded from it:
// within each row's columns (touching rectangles as one), a line a gap cuts
// at its start resuming with a pixel, as the table's run after a gap does.
struct ClippedRuns
{
    const FlatMeter::KeptRun *begin, *end;
    const juce::RectangleList<int>& clip;
    int top, bottom; // the rows replayed

    template <class Callback> void iterate (Callback& callback) const noexcept
    {
        int from[maxClipRectangles], to[maxClipRectangles];
        const auto* r = begin;
        while (r != end && r->y < top)
            ++r;
        while (r != end && r->y < bottom)
        {
            const int y = r->y;
            const auto* rowEnd = r;
            while (rowEnd != end && rowEnd->y == y)
                ++rowEnd;
            int spans = 0;
            for (const auto& c : clip)
                if (c.getY() <= y && y < c.getBottom() && spans < maxClipRectangles)
                {
                    int i = spans++;
                    for (; i > 0 && from[i - 1] > c.getX(); --i)
                    {
                        from[i] = from[i - 1];
                        to[i] = to[i - 1];
                    }
                    from[i] = c.getX();
                    to[i] = c.getRight();
                }
            int merged = 0;
            for (int i = 0; i < spans; ++i)
                if (merged > 0 && to[merged - 1] == from[i])
                    to[merged - 1] = to[i];
                else
                {
                    from[merged] = from[i];
                    to[merged++] = to[i];
                }
            bool rowStarted = false;
            for (; r != rowEnd; ++r)
                for (int i = 0; i < merged; ++i)
                {
                    const int x = std::max (r->x, from[i]), right = std::min (r->x + r->width, to[i]);
                    if (right <= x)
                        continue;
                    if (!rowStarted)
                    {
                        callback.setEdgeTableYPos (y);
                        rowStarted = true;
                    }
                    if (!r->line || x > r->x)
                    {
                        if (r->alpha >= 255)
                            callback.handleEdgeTablePixelFull (x);
                        else
                            callback.handleEdgeTablePixel (x, r->alpha);
                        if (right - x > 1)
                            callback.handleEdgeTableLine (x + 1, right - x - 1, r->alpha);
                    }
                    else
                        callback.handleEdgeTableLine (x, right - x, r->alpha);
                }
        }
    }
};

// `n` ARGB pixels each blended with one premultiplied colour, as
// PixelARGB::blend gives each: through the kit's row blend, from a run of it.
void blendColourRow (juce::uint8* dest, juce::PixelARGB colour, int n) noexcept
{
    constexpr int chunk = 32;
    juce::PixelARGB run[chunk];
    std::fill (run, run + std::min (n, chunk), colour);
    for (int done = 0; done < n; done += chunk)
        blendArgbRow (dest + 4 * done, reinterpret_cast<const juce::uint8*> (run), std::min (chunk, n - done));
}

// The renderer's solid colour filler (blending), with whole lines of
// contiguous ARGB pixels set or blended as rows: the same pixels.
struct SolidRowsFiller
{
    const juce::Image::BitmapData& dest;
    const juce::PixelARGB colour;
    juce::PixelARGB* line = nullptr;

    void setEdgeTableYPos (int y) noexcept { line = (juce::PixelARGB*)dest.getLinePointer (y); }
    void handleEdgeTablePixel (int x, int alpha) const noexcept { line[x].blend (colour, (juce::uint32)alpha); }
    void handleEdgeTablePixelFull (int x) const noexcept { line[x].blend (colour); }
    void handleEdgeTableLine (int x, int width, int alpha) const noexcept
    {
        auto p = colour;
        p.multiplyAlpha (alpha);
        run (x, width, p);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { run (x, width, colour); }
    void run (int x, int width, juce::PixelARGB p) const noexcept
    {
        if (p.getAlpha() >= 0xff)
            std::fill (line + x, line + x + width, p);
        else
            blendColourRow (reinterpret_cast<juce::uint8*> (line + x), p, width);
    }
};

// The renderer's filler for a gradient down the rows (one colour a row),
// blending the same, with a row's whole-coverage lines of an opaque colour
// set to it: such a blend gives the colour itself.
template <class PixelType> struct VerticalGradientFiller : juce::RenderingHelpers::GradientPixelIterators::Linear
{
    VerticalGradientFiller (const juce::Image::BitmapData& d, const juce::ColourGradient& gradient,
                            const juce::AffineTransform& transform, const juce::PixelARGB* colours, int entries)
        : Linear (gradient, transform, colours, entries - 1), dest (d)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        line = (PixelType*)dest.getLinePointer (y);
        setY (y);
    }
    PixelType* at (int x) const noexcept { return juce::addBytesToPointer (line, x * dest.pixelStride); }
    void handleEdgeTablePixel (int x, int alpha) const noexcept { at (x)->blend (linePix, (juce::uint32)alpha); }
    void handleEdgeTablePixelFull (int x) const noexcept { at (x)->blend (linePix); }
    void handleEdgeTableLine (int x, int width, int alpha) const noexcept
    {
        auto* d = at (x);
        const int stride = dest.pixelStride;
        if (alpha < 0xff)
            do
            {
                d->blend (linePix, (juce::uint32)alpha);
                d = juce::addBytesToPointer (d, stride);
            } while (--width > 0);
        else if (linePix.getAlpha() == 0xff && stride == (int)sizeof (PixelType))
        {
            PixelType colour;
            colour.set (linePix);
            std::fill (d, d + width, colour);
        }
        else if (linePix.getAlpha() == 0xff)
            do
            {
                d->set (linePix);
                d = juce::addBytesToPointer (d, stride);
            } while (--width > 0);
        else if (std::is_same_v<PixelType, juce::PixelARGB> && stride == 4)
            blendColourRow (reinterpret_cast<juce::uint8*> (d), linePix, width);
        else
            do
            {
                d->blend (linePix);
                d = juce::addBytesToPointer (d, stride);
            } while (--width > 0);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { handleEdgeTableLine (x, width, 0xff); }

    const juce::Image::BitmapData& dest;
    PixelType* line = nullptr;
};

template <class PixelType, class Rows>
void renderLinearGradient (const Rows& rows, const juce::Image::BitmapData& dest, const juce::ColourGradient& gradient,
                           const juce::AffineTransform& transform, const juce::PixelARGB* table, int entries,
                           bool isIdentity)
{
    VerticalGradientFiller<PixelType> filler (dest, gradient, transform, table, entries);
    if (filler.vertical)
        rows.iterate (filler);
    else
        juce::RenderingHelpers::EdgeTableFillers::renderGradient (rows, dest, gradient, transform, table, entries,
                                                                  isIdentity, (PixelType*)nullptr);
}

// Fills the rows in the state's colour or linear gradient as its fillShape
// would, with the gradient's lookup table kept while the gradient as the
// renderer takes it (opacity, transform) stays.
template <class Rows> void fillRows (SoftwareRendererState& state, const Rows& rows, FlatMeter::GradientTable& kept)
{
    using namespace juce::RenderingHelpers;
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const auto& fill = state.fillType;
    const bool argb = state.image.getFormat() == juce::Image::ARGB;
    if (!fill.isGradient())
    {
        if (argb && dest.pixelStride == 4)
        {
            SolidRowsFiller filler{ dest, fill.colour.getPixelARGB() };
            rows.iterate (filler);
        }
        else if (argb)
            EdgeTableFillers::renderSolidFill (rows, dest, fill.colour.getPixelARGB(), false,
                                               (juce::PixelARGB*)nullptr);
        else
            EdgeTableFillers::renderSolidFill (rows, dest, fill.colour.getPixelARGB(), false, (juce::PixelRGB*)nullptr);
        return;
    }
    // As RendererGradient, building the table only for a new gradient.
    auto gradient = *fill.gradient;
    gradient.multiplyOpacity (fill.getOpacity());
    auto transform = state.transform.getTransformWith (fill.transform).translated (-0.5f, -0.5f);
    const bool isIdentity = transform.isOnlyTranslation();
    if (isIdentity)
    {
        gradient.point1.applyTransform (transform);
        gradient.point2.applyTransform (transform);
        transform = {};
    }
    if (kept.entries == 0 || !(kept.gradient == gradient) || kept.transform != transform)
    {
        kept.entries = gradient.createLookupTable (transform, kept.table);
        kept.gradient = gradient;
        kept.transform = transform;
    }
    if (argb)
        renderLinearGradient<juce::PixelARGB> (rows, dest, gradient, transform, kept.table, kept.entries, isIdentity);
    else
        renderLinearGradient<juce::PixelRGB> (rows, dest, gradient, transform, kept.table, kept.entries, isIdentity);
}

// What an edge table's iterate hands its callback, kept so the rows a clip's
// rectangle holds replay without the table; a rectangle cuts them at whole
// pixels, as its exclusion cuts the table.
struct RecordRuns
{
    std::vector<FlatMeter::KeptRun>& runs;
    int y = 0;

    void setEdgeTableYPos (int row) noexcept { y = row; }
    void handleEdgeTablePixel (int x, int alpha) { runs.push_back ({ y, x, 1, alpha, false }); }
    void handleEdgeTablePixelFull (int x) { runs.push_back ({ y, x, 1, 255, false }); }
    void handleEdgeTableLine (int x, int width, int alpha) { runs.push_back ({ y, x, width, alpha, true }); }
    void handleEdgeTableLineFull (int x, int width) { runs.push_back ({ y, x, width, 255, true }); }
};
struct ReplayRuns
{
    const FlatMeter::KeptRun *begin, *end;
    juce::Rectangle<int> area;

    template <class Callback> void iterate (Callback& callback) const noexcept
    {
        int y = std::numeric_limits<int>::min();
        // The runs are in row order: the area's first row is found, not walked to.
        const auto* first = std::lower_bound (begin, end, area.getY(),
                                              [] (const FlatMeter::KeptRun& run, int row) { return run.y < row; });
        for (auto* r = first; r != end; ++r)
        {
            if (r->y < area.getY())
                continue;
            if (r->y >= area.getBottom())
                break;
            const int x = std::max (r->x, area.getX()), right = std::min (r->x + r->width, area.getRight());
            if (right <= x)
                continue;
            if (r->y != y)
                callback.setEdgeTableYPos (y = r->y);
            if (!r->line)
            {
                if (r->alpha >= 255)
                    callback.handleEdgeTablePixelFull (x);
                else
                    callback.handleEdgeTablePixel (x, r->alpha);
            }
            else if (r->alpha >= 255)
                callback.handleEdgeTableLineFull (x, right - x);
            else
                callback.handleEdgeTableLine (x, right - x, r->alpha);
        }
    }
};
} // namespace

// fillRoundedRectangle, with the rows wholly between the corners filled
// straight through the renderer's own fillers (its edge table for them is a
// pair of sides per row) where the context is JUCE's software renderer moved
// by whole pixels, clipped to rectangles, filling an RGB or ARGB image with a
// colour or a linear gradient; the corners' rows as before. True if the rows
// between the corners were filled that way.
bool fillRoundedBar (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool direct,
                     FlatMeter::GradientTable& kept, FlatMeter::KeptCorners* keptCorners, int* filledFromRuns)
{
    auto* state = direct ? softwareRendererState (g.getInternalContext(), true) : nullptr;
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (region == nullptr || !state->transform.isOnlyTranslated ||
        (format != juce::Image::ARGB && format != juce::Image::RGB) || state->fillType.isTiledImage() ||
        (state->fillType.isGradient() && state->fillType.gradient->isRadial) || r.isEmpty())
    {
        g.fillRoundedRectangle (r, corner);
        return false;
    }

    // The path's sides and the ends of its corners in the device's 1/256
    // pixel, as the edge table (over the clip's bounds) takes them; rows
    // strictly between the corners' ends hold nothing else.
    const auto offset = state->transform.offset;
    const auto& list = region->clip;
    const auto bounds = list.getBounds();
    const float csy = juce::jmin (corner, r.getHeight() * 0.5f);
    const float x = r.getX() + (float)offset.x, right = (r.getX() + r.getWidth()) + (float)offset.x;
    const int cornersEnd = juce::roundToInt ((r.getY() + csy + (float)offset.y) * 256.0f);
    const int cornersStart = juce::roundToInt ((r.getY() + r.getHeight() - csy + (float)offset.y) * 256.0f);
    const int top = juce::jmax (bounds.getY(), (cornersEnd >> 8) + 1);
    const int bottom = juce::jmin (bounds.getBottom(), cornersStart >> 8);

    // The corners' rows are filled through the clip above and below those
    // rows, whose tables must span the same columns as the whole clip's.
    const juce::Rectangle<int> parts[] = {
        juce::Rectangle<int>::leftTopRightBottom (bounds.getX(), bounds.getY(), bounds.getRight(), top),
        juce::Rectangle<int>::leftTopRightBottom (bounds.getX(), bottom, bounds.getRight(), bounds.getBottom())
    };
    const auto sameColumns = [&list, &bounds] (juce::Rectangle<int> part)
    {
        juce::Rectangle<int> reach;
        for (const auto& c : list)
            if (const auto piece = c.getIntersection (part); !piece.isEmpty())
                reach = reach.isEmpty() ? piece : reach.getUnion (piece);
        return reach.isEmpty() || (reach.getX() == bounds.getX() && reach.getRight() == bounds.getRight());
    };
    if (top >= bottom || !sameColumns (parts[0]) || !sameColumns (parts[1]))
    {
        g.fillRoundedRectangle (r, corner);
        return false;
    }

    const int leftLimit = 256 * bounds.getX(), rightLimit = 256 * bounds.getRight();
    const auto side = [&] (float v)
    { return juce::jlimit (leftLimit, rightLimit - 1, juce::roundToInt ((double)(256.0f * v))); };
    const int x1 = side (x), x2 = side (right);
    if (x1 < x2)
        for (const auto& c : list)
        {
            const StraightRows rows{
                x1, x2, juce::jmax (top, c.getY()), juce::jmin (bottom, c.getBottom()), c.getX(), c.getRight()
            };
            if (rows.top < rows.bottom)
                fillRows (*state, rows, kept);
        }

    // The corners' rows from runs of the path's table over the clip's
    // columns, those above and those below kept apart while the edges that
    // shape them, the offset and those columns stay: a table over more rows
    // holds the same rows, its runs stepping from each row's top alike.
    if (keptCorners != nullptr && list.getNumRectangles() <= maxClipRectangles)
    {
        const float csx = juce::jmin (corner, r.getWidth() * 0.5f), csy = juce::jmin (corner, r.getHeight() * 0.5f);
        for (int i = 0; i < 2; ++i)
        {
            const auto& part = parts[i];
            if (part.isEmpty())
                continue;
            auto& k = keptCorners[i];
            const float edge = i == 0 ? r.getY() : r.getY() + r.getHeight();
            const auto area =
                i == 0
                    ? juce::Rectangle<int>::leftTopRightBottom (
                          bounds.getX(), (int)std::floor (r.getY() + (float)offset.y) - 1, bounds.getRight(), top)
                    : juce::Rectangle<int>::leftTopRightBottom (bounds.getX(), bottom, bounds.getRight(),
                                                                (int)std::ceil (r.getBottom() + (float)offset.y) + 1);
            if (k.area != area || k.offset != offset || k.x != r.getX() || k.width != r.getWidth() || k.edge != edge ||
                k.cornerX != csx || k.cornerY != csy || k.area.isEmpty())
            {
                juce::Path path;
                path.addRoundedRectangle (r, corner);
                k.runs.clear();
                RecordRuns record{ k.runs };
                if (!area.isEmpty())
                    juce::EdgeTable (area, path, state->transform.getTransformWith ({})).iterate (record);
                k.area = area;
                k.offset = offset;
                k.x = r.getX();
                k.width = r.getWidth();
                k.edge = edge;
                k.cornerX = csx;
                k.cornerY = csy;
            }
            if (!k.runs.empty())
                fillRows (
                    *state,
                    ClippedRuns{ k.runs.data(), k.runs.data() + k.runs.size(), list, part.getY(), part.getBottom() },
                    kept);
        }
        ++*filledFromRuns;
        return true;
    }

    // (The state read above is gone once a saved state is restored.)
    for (const auto& part : parts)
        if (!part.isEmpty())
        {
            juce::Graphics::ScopedSaveState saved (g);
            if (g.reduceClipRegion (part - offset))
                g.fillRoundedRectangle (r, corner);
        }
    return true;
}

// drawLine's band for a level line, filled as the renderer fills that path
// where the context is JUCE's software renderer moved by whole pixels,
// clipped to rectangles, filling an RGB or ARGB image with a colour: the
// path's table over the clip's bounds holds, in each row its rounded top and
// bottom reach, one run between its sides (clamped to the table's columns)
// at the share of the row it covers. True if filled that way.
bool fillLevelLine (juce::Graphics& g, float x1, float x2, float y, float thickness, bool direct)
{
    auto* state = direct ? softwareRendererState (g.getInternalContext(), true) : nullptr;
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (region == nullptr || !state->transform.isOnlyTranslated || state->fillType.isGradient() ||
        state->fillType.isTiledImage() || (format != juce::Image::ARGB && format != juce::Image::RGB) ||
        region->clip.getNumRectangles() > maxClipRectangles)
    {
        g.drawLine (x1, y, x2, y, thickness);
        return false;
    }

    const auto p = lineCornersOnDevice ({ x1, y, x2, y }, thickness, state->transform.getTransformWith ({}));
    const auto bounds = region->clip.getBounds();
    const int leftLimit = 256 * bounds.getX(), rightLimit = 256 * bounds.getRight();
    const auto side = [&] (float v)
    { return juce::jlimit (leftLimit, rightLimit - 1, juce::roundToInt ((double)(256.0f * v))); };
    const int ya = juce::roundToInt (p[0].y * 256.0f), yb = juce::roundToInt (p[1].y * 256.0f);
    const int top = std::min (ya, yb), bottom = std::max (ya, yb);
    constexpr int maxRows = 8;
    // Upright sides joined by level edges (which the table skips), over few rows.
    if (p[0].x != p[1].x || p[2].x != p[3].x || p[1].y != p[2].y || p[3].y != p[0].y || bounds.isEmpty() ||
        (bottom - 1) / 256 - top / 256 >= maxRows || top < 0)
    {
        g.drawLine (x1, y, x2, y, thickness);
        return false;
    }
    const int left = std::min (side (p[0].x), side (p[2].x)), right = std::max (side (p[0].x), side (p[2].x));
    if (left == right || top == bottom)
        return true;

    // The table's rows as its iterate hands them on, before the clip's gaps.
    FlatMeter::KeptRun runs[maxRows * 3];
    int count = 0;
    for (int row = top / 256; row * 256 < bottom; ++row)
    {
        const int level = std::min (255, std::min (bottom, (row + 1) * 256) - std::max (top, row * 256));
        const auto pixel = [&] (int x, int alpha)
        {
            if (alpha > 0)
                runs[count++] = { row, x, 1, std::min (alpha, 255), false };
        };
        if (left / 256 == right / 256)
        {
            pixel (left / 256, (right - left) * level / 256);
            continue;
        }
        pixel (left / 256, (0x100 - (left & 0xff)) * level / 256);
        if (const int width = right / 256 - left / 256 - 1; width > 0)
            runs[count++] = { row, left / 256 + 1, width, level, true };
        pixel (right / 256, (right & 0xff) * level / 256);
    }

    using namespace juce::RenderingHelpers;
    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const ClippedRuns clipped{ runs, runs + count, region->clip, bounds.getY(), bounds.getBottom() };
    const auto colour = state->fillType.colour.getPixelARGB();
    if (format == juce::Image::ARGB)
        EdgeTableFillers::renderSolidFill (clipped, dest, colour, false, (juce::PixelARGB*)nullptr);
    else
        EdgeTableFillers::renderSolidFill (clipped, dest, colour, false, (juce::PixelRGB*)nullptr);
    return true;
}
void recordRuns (const juce::EdgeTable& table, std::vector<FlatMeter::KeptRun>& runs)
{
    runs.clear();
    RecordRuns record{ runs };
    table.iterate (record);
}

void fillRuns (const std::vector<FlatMeter::KeptRun>& runs, SoftwareRendererState& state,
               const SoftwareRectangleClip& region)
{
    const auto format = state.image.getFormat();
    using namespace juce::RenderingHelpers;
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const auto colour = state.fillType.colour.getPixelARGB();
    for (const auto& c : region.clip)
    {
        const ReplayRuns replay{ runs.data(), runs.data() + runs.size(), c };
        if (format == juce::Image::ARGB && dest.pixelStride == 4)
        {
            SolidRowsFiller filler{ dest, colour };
            replay.iterate (filler);
        }
        else if (format == juce::Image::ARGB)
            EdgeTableFillers::renderSolidFill (replay, dest, colour, false, (juce::PixelARGB*)nullptr);
        else
            EdgeTableFillers::renderSolidFill (replay, dest, colour, false, (juce::PixelRGB*)nullptr);
    }
}
} // namespace vantor4::glass::meterfills
