#include "products/cavorn/ui/CoverageFill.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>


namespace cavorn::ui
{
namespace
{
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexA == 3,
               "pixels are blended as little-endian native words");

constexpr juce::uint32 maskPairs (juce::uint32 x) noexcept
{
    return (x >> 8) & 0x00ff00ffu;
}
constexpr juce::uint32 clampPairs (juce::uint32 x) noexcept
{
    return (x | (0x01000100u - maskPairs (x))) & 0x00ff00ffu;
}

// The renderer's blends of a premultiplied source over a pixel: whole, and
// with the source's pairs scaled by a level first.
inline juce::uint32 blendOver (juce::uint32 dest, juce::uint32 rb, juce::uint32 ag) noexcept
{
    const juce::uint32 keep = 0x100u - (ag >> 16);
    rb += maskPairs ((dest & 0x00ff00ffu) * keep);
    ag += maskPairs (((dest >> 8) & 0x00ff00ffu) * keep);
    return clampPairs (rb) | (clampPairs (ag) << 8);
}

inline juce::uint32 blendWhole (juce::uint32 dest, juce::uint32 src) noexcept
{
    return blendOver (dest, src & 0x00ff00ffu, (src >> 8) & 0x00ff00ffu);
}

inline juce::uint32 blendAtLevel (juce::uint32 dest, juce::uint32 src, juce::uint32 level) noexcept
{
    return blendOver (dest, maskPairs (level * (src & 0x00ff00ffu)), maskPairs (level * ((src >> 8) & 0x00ff00ffu)));
}

// A run of whole blends: the kit's row blend (the same arithmetic, in lanes).
void blendRow (juce::uint32* dest, const juce::uint32* src, int count) noexcept
{
    vantor4::glass::blendArgbRow (reinterpret_cast<juce::uint8*> (dest), reinterpret_cast<const juce::uint8*> (src),
                                  count);
}

// The longest run between edge pixels blended with them rather than on its own.
constexpr int kHeldRun = 32;

// Edge pixels side by side, each at its own level (0 leaves a pixel as it
// is, 256 is the whole blend), in lanes: from a row of the source, or of one
// colour.
TALVANE_SIMD_CLONES void blendCells (juce::uint32* dest, const juce::uint32* src, const juce::uint32* levels,
                                     int count) noexcept
{
    for (int i = 0; i < count; ++i)
        dest[i] = blendAtLevel (dest[i], src[i], levels[i]);
}

TALVANE_SIMD_CLONES void blendCells (juce::uint32* dest, juce::uint32 colour, const juce::uint32* levels,
                                     int count) noexcept
{
    for (int i = 0; i < count; ++i)
        dest[i] = blendAtLevel (dest[i], colour, levels[i]);
}

// The count of steps `stepSize` high (1 to 256) in `height` (1 to 256) of
// a row, the last shorter: a multiply by the step size's inverse, for a
// division by it on every row of every edge. Within these ranges the
// inverse, 2^24 / stepSize rounded up, is exact.
inline juce::uint64 stepsPer (int stepSize) noexcept
{
    return (juce::uint64 (1) << 24) / (juce::uint64)stepSize + 1;
}

inline int stepsIn (int height, int stepSize, juce::uint64 perStep) noexcept
{
    return (int)((juce::uint64) (height + stepSize - 1) * perStep >> 24);
}

// PixelARGB::multiplyAlpha.
inline juce::uint32 scaledBy (juce::uint32 src, juce::uint32 level) noexcept
{
    ++level;
    return ((level * ((src >> 8) & 0x00ff00ffu)) & 0xff00ff00u) | (((level * (src & 0x00ff00ffu)) >> 8) & 0x00ff00ffu);
}
} // namespace

// A colour, or the gradient's entry for each column as the renderer's
// linear gradient iterator picks it.
struct CoverageFill::Source
{
    const juce::uint32* row = nullptr; // from the table's left; null: the colour
    juce::uint32 colour = 0;

    juce::uint32 at (int x) const noexcept { return row == nullptr ? colour : row[x]; }
};

// A pixel's second step, or where it holds one, a step of no winding at its
// right edge: chosen by a mask, as one step or two is no pattern to guess.
CoverageFill::Place CoverageFill::orNoStep (Place second, bool held) noexcept
{
    constexpr Place none{ 256, 0 };
    juce::uint32 a, b;
    std::memcpy (&a, &second, sizeof (a));
    std::memcpy (&b, &none, sizeof (b));
    const juce::uint32 keep = 0u - (juce::uint32)held;
    a = (a & keep) | (b & ~keep);
    std::memcpy (&second, &a, sizeof (a));
    return second;
}

bool CoverageFill::fill (juce::Graphics& g, const juce::Path& path)
{
    if (!add (g, path))
        return false;
    finish();
    return true;
}

bool CoverageFill::add (juce::Graphics& g, const juce::Path& path)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    // Where this path is not filled here (the renderer fills it) the layers
    // waiting are blended first.
    if (region == nullptr || !state->image.isValid() || state->image.getFormat() != juce::Image::ARGB ||
        juce::Image::BitmapData (state->image, juce::Image::BitmapData::readOnly).pixelStride != 4)
    {
        finish();
        return false;
    }
    // The layers wait for one target and clip, and share one gradient row.
    const auto& fillType = state->fillType;
    const bool gradient = fillType.isGradient();
    bool gradientWaits = false;
    for (int i = 0; i < layerCount; ++i)
        gradientWaits = gradientWaits || layers[(size_t)i].gradient;
    if (layerCount > 0 && (layerCount == kMostLayers || (gradient && gradientWaits) || target != state->image ||
                           clipRects != &region->clip || bounds != region->getClipBounds()))
        finish();

    // The fill as the renderer's fillShape takes it.
    juce::uint32 colour = 0;
    if (fillType.isColour())
        colour = fillType.colour.getPixelARGB().getNativeARGB();
    else if (gradient && !fillType.gradient->isRadial)
    {
        auto g2 = *fillType.gradient;
        g2.multiplyOpacity (fillType.getOpacity());
        auto t = state->transform.getTransformWith (fillType.transform).translated (-0.5f, -0.5f);
        if (t.isOnlyTranslation())
        {
            g2.point1.applyTransform (t);
            g2.point2.applyTransform (t);
            t = {};
        }
        auto p1 = g2.point1, p2 = g2.point2;
        if (!t.isIdentity())
        {
            auto p3 = juce::Line<float> (p2, p1).getPointAlongLine (0.0f, 100.0f);
            p1.applyTransform (t);
            p2.applyTransform (t);
            p3.applyTransform (t);
            p2 = juce::Line<float> (p2, p3).findNearestPointTo (p1);
        }
        if (std::abs (p1.x - p2.x) < 0.001f || std::abs (p1.y - p2.y) >= 0.001f)
        {
            finish();
            return false;
        }
        // The row is kept while the gradient, its transform and the clip's columns stay.
        bounds = region->getClipBounds();
        const juce::Range<int> columns (bounds.getX(), bounds.getRight());
        if (!rowMade || rowGradient != g2 || rowTransform != t || rowColumns != columns)
        {
            const int entries = g2.createLookupTable (t, table) - 1;
            const int scale = juce::roundToInt ((double)((juce::int64)entries << 12) / (double)(p2.x - p1.x));
            const int start = juce::roundToInt (p1.x * (float)scale);
            gradientRow.resize ((size_t)juce::jmax (0, bounds.getWidth()));
            for (int i = 0; i < bounds.getWidth(); ++i)
                gradientRow[(size_t)i] =
                    table[juce::jlimit (0, entries, ((bounds.getX() + i) * scale - start) >> 12)].getNativeARGB();
            rowGradient = std::move (g2);
            rowTransform = t;
            rowColumns = columns;
            rowMade = true;
        }
    }
    else
    {
        finish();
        return false;
    }

    const auto transform = state->transform.getTransformWith ({});
    bounds = region->getClipBounds();
    if (bounds.isEmpty() || !path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
        return true;
    auto& layer = layers[(size_t)layerCount++];
    addEdges (layer, path, transform);
    layer.gradient = gradient;
    layer.colour = colour;
    target = state->image;
    clipRects = &region->clip;
    return true;
}

void CoverageFill::addEdges (Layer& layer, const juce::Path& path, const juce::AffineTransform& transform)
{
    // The rows the path can reach, within the table's.
    const auto reach = path.getBoundsTransformed (transform).getSmallestIntegerContainer().getIntersection (bounds);
    const int top = layer.top = reach.getY();
    const int rows = layer.rows = reach.getHeight();
    stride = bounds.getWidth();
    auto& rowStart = layer.rowStart;
    auto& steps = layer.steps;

    // EdgeTable's own steps: rows in 1/256, each edge cut where it crosses a
    // row and, the flatter it is, into shorter steps, each placed at its
    // middle's x, rounded to 1/256 and held within the table's columns.
    const int leftLimit = 256 * bounds.getX(), rightLimit = 256 * bounds.getRight();
    const int topLimit = 256 * top, heightLimit = 256 * rows;
    // Each row's count of steps first (a row's part of an edge is cut into
    // steps of its height, the last shorter), so each step goes straight to
    // its row's place: a row's steps then lie together in the edges' order,
    // and walking it touches only them.
    rowStart.resize ((size_t)rows + 2);
    std::fill (rowStart.begin(), rowStart.end(), 0);
    edges.clear();
    juce::PathFlatteningIterator iter (path, transform);
    while (iter.next())
    {
        Edge e;
        if (!Edge::of (iter, topLimit, heightLimit, e))
            continue;
        edges.push_back (e);
        const int y1 = e.y1, y2 = e.y2;
        const auto perStep = stepsPer (e.stepSize);
        for (int y = y1; y < y2;)
        {
            const int rowEnd = juce::jmin (y2, (y & ~255) + 256);
            rowStart[(size_t)(y >> 8) + 2] += stepsIn (rowEnd - y, e.stepSize, perStep);
            y = rowEnd;
        }
    }
    for (size_t r = 2; r < rowStart.size(); ++r)
        rowStart[r] += rowStart[r - 1];
    const size_t count = (size_t)rowStart.back();
    if (steps.size() < count)
        steps.resize (juce::jmax (count, 2 * steps.size()));
    // Each row's part of an edge takes its places at once: a count bumped
    // step by step would wait on its own store.
    for (const auto& e : edges)
    {
        const auto perStep = stepsPer (e.stepSize);
        int y1 = e.y1;
        do
        {
            const int rowEnd = juce::jmin (e.y2, (y1 & ~255) + 256);
            auto& place = rowStart[(size_t)(y1 >> 8) + 1];
            Step* out = steps.data() + place;
            place += stepsIn (rowEnd - y1, e.stepSize, perStep);
            do
            {
                const int step = juce::jmin (e.stepSize, rowEnd - y1);
                const int x = juce::jlimit (leftLimit, rightLimit - 1, e.stepX (y1, step));
                *out++ = { (x >> 8) - bounds.getX(), { (juce::int16) (x & 255), (juce::int16) (e.direction * step) } };
                y1 += step;
            } while (y1 < rowEnd);
        } while (y1 < e.y2);
    }
    // rowStart[r] is now where row r's steps start, and rowStart[r + 1] where they end.
}

void CoverageFill::finish()
{
    if (layerCount == 0)
        return;
    juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);
    const int words = (stride + 63) / 64, left = bounds.getX();
    if (counts.size() < (size_t)stride)
        counts.resize ((size_t)stride, 0);
    if (firstTwo.size() < 2 * (size_t)stride)
        firstTwo.resize (2 * (size_t)stride);
    if (marked.size() < (size_t)words)
        marked.resize ((size_t)words, 0);
    if (cells.size() < (size_t)(stride + kHeldRun))
        cells.resize ((size_t)(stride + kHeldRun)); // a held run's levels are written whole from any pixel
    const auto& clip = *clipRects;
    int from = std::numeric_limits<int>::max(), to = std::numeric_limits<int>::min();
    for (int i = 0; i < layerCount; ++i)
    {
        from = juce::jmin (from, layers[(size_t)i].top);
        to = juce::jmax (to, layers[(size_t)i].top + layers[(size_t)i].rows);
    }
    const auto hasSteps = [] (const Layer& l, int r)
    { return r >= 0 && r < l.rows && l.rowStart[(size_t)r] != l.rowStart[(size_t)r + 1]; };
    int spansUntil = std::numeric_limits<int>::min(); // the row from which the spans must be made anew
    bool open = false;                                // the spans hold the whole row
    for (int y = from; y < to; ++y)
    {
        bool any = false;
        for (int i = 0; i < layerCount; ++i)
            any = any || hasSteps (layers[(size_t)i], y - layers[(size_t)i].top);
        if (!any)
            continue; // no step: nothing in the row is covered
        // The clip's spans on this row, in columns from the table's left:
        // the same until a rectangle of the clip starts or ends.
        if (y >= spansUntil)
        {
            spans.clear();
            spansUntil = std::numeric_limits<int>::max();
            for (const auto& rect : clip)
            {
                if (y >= rect.getY() && y < rect.getBottom())
                    spans.push_back ({ rect.getX() - left, rect.getRight() - left });
                spansUntil = juce::jmin (spansUntil, y < rect.getY()        ? rect.getY()
                                                     : y < rect.getBottom() ? rect.getBottom()
                                                                            : spansUntil);
            }
            std::sort (spans.begin(), spans.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });
            for (size_t i = 1; i < spans.size(); ++i)
                if (spans[i].getStart() <= spans[i - 1].getEnd())
                {
                    spans[i - 1] = spans[i - 1].getUnionWith (spans[i]);
                    spans.erase (spans.begin() + (long)i--);
                }
            open = spans.size() == 1 && spans[0].getStart() <= 0 && spans[0].getEnd() >= stride;
        }
        // Each layer over the row in turn, while it is at hand.
        auto* line = reinterpret_cast<juce::uint32*> (data.getLinePointer (y)) + left;
        for (int i = 0; i < layerCount; ++i)
            if (const auto& layer = layers[(size_t)i]; hasSteps (layer, y - layer.top))
                walkRow (layer, y - layer.top, line, open);
    }
    layerCount = 0;
    target = {};
    clipRects = nullptr;
}

void CoverageFill::walkRow (const Layer& layer, int r, juce::uint32* line, bool open)
{
    const auto& steps = layer.steps;
    const auto& rowStart = layer.rowStart;
    Source source;
    source.row = layer.gradient ? gradientRow.data() : nullptr;
    source.colour = layer.colour;
    auto* levels = cells.data();
    int* count = counts.data();
    Place* two = firstTwo.data();
    auto* bits = marked.data();
    const int rowEnd = rowStart[(size_t)r + 1];
    // Each pixel's steps counted and its first two kept with it (more are
    // found again in the row), and its bit set.
    int firstWord = steps[(size_t)rowStart[(size_t)r]].column >> 6, lastWord = firstWord;
    for (int i = rowStart[(size_t)r]; i < rowEnd; ++i)
    {
        const auto step = steps[(size_t)i];
        int& n = count[step.column];
        two[2 * step.column + (n & 1)] = step.at;
        ++n;
        const int word = step.column >> 6;
        bits[word] |= juce::uint64 (1) << (step.column & 63);
        firstWord = juce::jmin (firstWord, word);
        lastWord = juce::jmax (lastWord, word);
    }

    // A run of pixels between steps, all at one level: the renderer's
    // line fill.
    const auto run = [&] (int from, int to, int level)
    {
        for (const auto& s : spans)
        {
            const int a = juce::jmax (from, s.getStart()), b = juce::jmin (to, s.getEnd());
            if (a >= b)
                continue;
            if (source.row == nullptr)
            {
                // Where the clip cuts into the row, the renderer starts the
                // run again with an edge pixel.
                int from = a;
                if (level < 255 && a == s.getStart() && a > 0)
                    line[from] = blendAtLevel (line[from], source.colour, (juce::uint32)level), ++from;
                const auto p = level >= 255 ? source.colour : scaledBy (source.colour, (juce::uint32)level);
                if ((p >> 24) >= 0xff)
                    for (int x = from; x < b; ++x)
                        line[x] = p;
                else
                    for (int x = from; x < b; ++x)
                        line[x] = blendWhole (line[x], p);
            }
            else if (level >= 255)
                blendRow (line + a, source.row + a, b - a);
            else
                for (int x = a; x < b; ++x)
                    line[x] = blendAtLevel (line[x], source.row[x], (juce::uint32)level);
        }
    };
    // A pixel holding steps: the renderer's edge pixel, its level kept
    // until the pixels beside it holding steps are known, then blended
    // with them. Full is the pixel's own blend, and no level (or outside
    // the clip) leaves it as it is. The pixels held run from cellsFrom to
    // the cursor.
    const int firstPixel = firstWord * 64 + __builtin_ctzll (bits[firstWord]);
    int winding = 0, cursor = firstPixel, cellsFrom = firstPixel;
    const auto blendHeld = [&]
    {
        const int pixels = cursor - cellsFrom;
        if (pixels <= 2)
            for (int x = cellsFrom; x < cursor; ++x)
                line[x] = blendAtLevel (line[x], source.at (x), levels[x]);
        else if (source.row == nullptr)
            blendCells (line + cellsFrom, source.colour, levels + cellsFrom, pixels);
        else
            blendCells (line + cellsFrom, source.row + cellsFrom, levels + cellsFrom, pixels);
    };

    // The winding so far, capped at full as the renderer caps it.
    const auto capped = [] (int w) { return juce::jmin (std::abs (w), 255); };
    for (int w = firstWord; w <= lastWord; ++w)
    {
        for (auto held = std::exchange (bits[w], juce::uint64 (0)); held != 0; held &= held - 1)
        {
            const int x = w * 64 + __builtin_ctzll (held);
            // A short run between two edge pixels is held with them: at no
            // level it leaves its pixels as they are, and whole, or from the
            // gradient's row at its level, it is their blend at that level.
            // Its levels are written a held run long, the pixels past it
            // written again. Whether it is held is chosen without a branch
            // but for the rare run blended on its own: which runs are held
            // follows no pattern to guess.
            const int runLevel = capped (winding);
            const auto runCell = (juce::uint32) (runLevel + (runLevel == 255)); // 255 is whole
            if (x > cursor)
                for (int k = 0; k < kHeldRun; ++k)
                    levels[cursor + k] = runCell;
            const unsigned holds =
                (unsigned)open & (unsigned)(x - cursor <= kHeldRun) &
                ((unsigned)(runLevel == 0) | (unsigned)(runLevel >= 255) | (unsigned)(source.row != nullptr));
            if (__builtin_expect ((unsigned)(x > cursor) & ~holds & 1u, 0))
            {
                blendHeld();
                cellsFrom = x;
                if (runLevel != 0)
                    run (cursor, x, runLevel);
            }

            // The pixel's steps in order across it, each part of it at
            // the capped winding reached there (steps at one place sum
            // alike in either order). Most pixels hold one or two steps,
            // summed without a branch: a missing second is a step of no
            // winding at the pixel's right edge.
            const int stepsHere = std::exchange (count[x], 0);
            const Place s0 = two[2 * x];
            const Place s1 = orNoStep (two[2 * x + 1], stepsHere >= 2);
            int sum;
            if (stepsHere <= 2)
            {
                const bool swap = s1.part < s0.part;
                const int pa = swap ? s1.part : s0.part, pb = swap ? s0.part : s1.part;
                const int w1 = winding + (swap ? s1.winding : s0.winding);
                const int w2 = w1 + (swap ? s0.winding : s1.winding);
                sum = capped (winding) * pa + capped (w1) * (pb - pa) + capped (w2) * (256 - pb);
                winding = w2;
            }
            else
            {
                inPixel.clear();
                for (int i = rowStart[(size_t)r]; i < rowEnd; ++i)
                {
                    const auto step = steps[(size_t)i];
                    if (step.column != x)
                        continue;
                    size_t k = inPixel.size();
                    inPixel.push_back (step);
                    for (; k > 0 && inPixel[k - 1].at.part > step.at.part; --k)
                        inPixel[k] = inPixel[k - 1];
                    inPixel[k] = step;
                }
                sum = capped (winding) * inPixel.front().at.part;
                for (size_t i = 0; i < inPixel.size(); ++i)
                {
                    winding += inPixel[i].at.winding;
                    const int end = i + 1 < inPixel.size() ? inPixel[i + 1].at.part : 256;
                    sum += capped (winding) * (end - inPixel[i].at.part);
                }
            }
            bool inside = open;
            if (!open)
                for (const auto& sp : spans)
                    inside = inside || (x >= sp.getStart() && x < sp.getEnd());
            const int level = sum >> 8; // at most 255, which is whole
            levels[x] = (juce::uint32) (level + (level == 255)) * (juce::uint32)inside;
            cursor = x + 1;
        }
    }
    blendHeld();
}
} // namespace cavorn::ui
