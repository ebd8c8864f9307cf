#include "products/gendle/ui/GrDisplayFills.h"
#include "products/gendle/ui/RowTable.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/PiecewisePathFill.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace compui::displayfills
{
namespace
{
vantor4::glass::SoftwareRendererState* translatedState (juce::Graphics& g)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    return state != nullptr && state->clip != nullptr && state->transform.isOnlyTranslated ? state : nullptr;
}

// The clip's rows the path's bounds (a row either side) reach, in the target's pixels.
juce::Range<int> rowsReached (const vantor4::glass::SoftwareRendererState& state, const juce::Path& path,
                              const juce::AffineTransform& transform)
{
    const auto reach = path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (0, 1);
    return state.clip->getClipBounds().getVerticalRange().getIntersectionWith (reach.getVerticalRange());
}

// The table JUCE's fill would build, as wide as `columns` and the clip, over
// the rows the path reaches, kept to the columns that give the clip's pixels:
// edges left of a table count from its first column as from anywhere left of
// it, so it starts at the clip; edges at or right of its end fold into its
// last column, so it ends at the clip only where the path stays left of that.
juce::Rectangle<int> tableArea (const vantor4::glass::SoftwareRendererState& state, const juce::Path& path,
                                const juce::AffineTransform& transform, juce::Range<int> columns)
{
    const auto clip = state.clip->getClipBounds();
    const auto across = columns + state.transform.offset.x;
    const auto rows = rowsReached (state, path, transform);
    const int pathRight = path.getBoundsTransformed (transform).getSmallestIntegerContainer().getRight();
    const int right = pathRight < clip.getRight() ? clip.getRight() : std::max (across.getEnd(), clip.getRight());
    return juce::Rectangle<int> (clip.getX(), rows.getStart(), right - clip.getX(), rows.getLength());
}

// The table of `path` under `transform`, from `lines` (the path flattened
// under it) where given: the iterator yields the same points either way.
vantor4::glass::SoftwareRendererState::EdgeTableRegionType* edgeTableOf (juce::Rectangle<int> area,
                                                                         const juce::Path& path,
                                                                         const juce::AffineTransform& transform,
                                                                         const juce::Path* lines)
{
    using Type = vantor4::glass::SoftwareRendererState::EdgeTableRegionType;
    return lines != nullptr ? new Type (area, *lines, {}) : new Type (area, path, transform);
}

void flattenInto (const juce::Path& path, const juce::AffineTransform& transform, float tolerance, juce::Path& dest)
{
    dest.clear();
    for (juce::PathFlatteningIterator it (path, transform, tolerance); it.next();)
    {
        if (it.subPathIndex == 0)
            dest.startNewSubPath (it.x1, it.y1);
        if (it.closesSubPath)
            dest.closeSubPath();
        else
            dest.lineTo (it.x2, it.y2);
    }
}

using Region = juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::Base::Ptr;
using TableRegion = juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::EdgeTableRegion;

// A table's runs of one colour blended many pixels at a time, everything else
// by the renderer's own filler: a row of a vertical gradient, or a colour
// (cut to a run's level), over a run is blended pixel by pixel there, here as
// one row of the same colour through blendArgbRow (the same arithmetic).
template <class Filler, class RunColour> struct RowRuns
{
    Filler& filler;
    const juce::Image::BitmapData& dest;
    RunColour runColour; // (level) -> the colour a run at that level blends, alpha 0 where the filler's own is needed
    juce::uint8* line = nullptr;

    void setEdgeTableYPos (int y) noexcept
    {
        filler.setEdgeTableYPos (y);
        line = dest.getLinePointer (y);
    }
    void handleEdgeTablePixel (int x, int alpha) noexcept { filler.handleEdgeTablePixel (x, alpha); }
    void handleEdgeTablePixelFull (int x) noexcept { filler.handleEdgeTablePixelFull (x); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        const auto colour = runColour (level);
        if (width < 4 || colour.getAlpha() == 0)
        {
            filler.handleEdgeTableLine (x, width, level);
            return;
        }
        auto& row = scratchRow();
        if (row.size() < (size_t)width)
            row.resize ((size_t)width);
        std::fill (row.begin(), row.begin() + width, colour);
        vantor4::glass::blendArgbRow (line + 4 * x, reinterpret_cast<const juce::uint8*> (row.data()), width);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { handleEdgeTableLine (x, width, 255); }

    static std::vector<juce::PixelARGB>& scratchRow()
    {
        static std::vector<juce::PixelARGB> row; // message thread only
        return row;
    }
};

// Where a fill's table is iterated straight into the target: ARGB, a colour
// or a linear gradient.
bool fillsDirectly (const vantor4::glass::SoftwareRendererState& state)
{
    const auto& fillType = state.fillType;
    return state.image.getFormat() == juce::Image::ARGB && !fillType.isTiledImage() &&
           !(fillType.isGradient() && fillType.gradient->isRadial);
}

// The state's fill through a table's iteration (`iterate (callback)`), with
// runs of one colour blended by rows where the fill is a colour or a
// vertical gradient.
template <class Iterate> void fillDirectly (vantor4::glass::SoftwareRendererState& state, Iterate&& iterate)
{
    using namespace juce::RenderingHelpers;
    const auto& fillType = state.fillType;
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    if (!fillType.isGradient())
    {
        const auto colour = fillType.colour.getPixelARGB();
        EdgeTableFillers::SolidColour<juce::PixelARGB, false> filler (dest, colour);
        // A run the filler would replace (an opaque colour) stays its own.
        const auto runColour = [colour] (int level)
        {
            auto p = colour;
            p.multiplyAlpha (level);
            return p.getAlpha() >= 0xff ? juce::PixelARGB (0, 0, 0, 0) : p;
        };
        RowRuns<decltype (filler), decltype (runColour)> runs{ filler, dest, runColour };
        iterate (runs);
        return;
    }
    const vantor4::glass::RendererGradient g (state);
    EdgeTableFillers::Gradient<juce::PixelARGB, GradientPixelIterators::Linear> filler (dest, g.gradient, g.transform,
                                                                                        g.table, g.entries);
    if (!filler.vertical)
    {
        iterate (filler);
        return;
    }
    // A vertical gradient's row is one colour; a run below full level keeps the filler's.
    const auto runColour = [&filler] (int level)
    { return level >= 0xff ? filler.linePix : juce::PixelARGB (0, 0, 0, 0); };
    RowRuns<decltype (filler), decltype (runColour)> runs{ filler, dest, runColour };
    iterate (runs);
}

// state.fillShape (shape, false), through fillDirectly where it can.
void fillShape (vantor4::glass::SoftwareRendererState& state, Region shape)
{
    if (!fillsDirectly (state))
    {
        state.fillShape (shape, false);
        return;
    }
    shape = state.clip->applyClipTo (shape);
    if (shape == nullptr)
        return;
    auto* region = dynamic_cast<TableRegion*> (shape.get());
    if (region == nullptr)
    {
        state.fillShape (shape, false);
        return;
    }
    fillDirectly (state, [region] (auto& callback) { region->edgeTable.iterate (callback); });
}

// The clip's rectangles where it is only rectangles and fills go straight
// into the target: there a RowTable gives the same pixels as JUCE's table.
const juce::RectangleList<int>* rowsClip (const vantor4::glass::SoftwareRendererState& state)
{
    const auto* rectangles = dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state.clip.get());
    return rectangles != nullptr && fillsDirectly (state) ? &rectangles->clip : nullptr;
}

// A kept table's fill within `rows` of the target as fillCopyWithinClipRows
// fills JUCE's: cut to those rows, then clipped.
void fillRows (vantor4::glass::SoftwareRendererState& state, const RowTable& table, juce::Range<int> rows)
{
    const auto* clip = rowsClip (state);
    jassert (clip != nullptr);
    fillDirectly (state, [&] (auto& callback) { table.iterate (callback, rows, *clip); });
}

// A RowTable of `path` under `transform`, or of `lines`, the path flattened under it.
void buildRows (RowTable& rows, juce::Rectangle<int> area, const juce::Path& path,
                const juce::AffineTransform& transform, const juce::Path* lines)
{
    if (lines != nullptr)
        rows.build (area, *lines, {});
    else
        rows.build (area, path, transform);
}

// Tables for shapes made and dropped within a paint, kept for the next (their rows' room with them).
std::vector<std::unique_ptr<RowTable>>& sparedTables()
{
    static std::vector<std::unique_ptr<RowTable>> tables; // message thread only
    return tables;
}

RowTable& scratchTable()
{
    static RowTable table; // message thread only
    return table;
}

// Fills a copy of a kept table, first cut to the clip's rows: the clip's
// rectangles then exclude only within those rows, where they would otherwise
// also exclude every row of the table outside them, row by row.
void fillCopyWithinClipRows (vantor4::glass::SoftwareRendererState& state, const Region& kept)
{
    const auto table = kept->getClipBounds();
    const auto rows = state.clip->getClipBounds().getVerticalRange();
    if (auto copy =
            kept->clone()->clipToRectangle ({ table.getX(), rows.getStart(), table.getWidth(), rows.getLength() }))
        fillShape (state, copy);
}
} // namespace

void fillAcrossItsRows (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns, const juce::Path* lines)
{
    auto* state = translatedState (g);
    if (state == nullptr)
    {
        vantor4::glass::fillPathAcross (g, path, columns);
        return;
    }
    if (g.isClipEmpty() || path.isEmpty())
        return;
    const auto transform = state->transform.getTransformWith ({});
    const auto table = tableArea (*state, path, transform, columns);
    if (table.getHeight() <= 0 ||
        !path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (state->clip->getClipBounds()))
        return;
    if (rowsClip (*state) == nullptr)
    {
        fillShape (*state, *edgeTableOf (table, path, transform, lines));
        return;
    }
    auto& rows = scratchTable();
    buildRows (rows, table, path, transform, lines);
    fillRows (*state, rows, table.getVerticalRange());
}

juce::Rectangle<int> tableArea (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns)
{
    const auto* state = translatedState (g);
    if (state == nullptr)
        return g.getClipBounds();
    return tableArea (*state, path, state->transform.getTransformWith ({}), columns) - state->transform.offset;
}

// Rows where its fills can take them, else JUCE's table (made when first needed).
struct SharedShape::Table
{
    ~Table()
    {
        if (rows != nullptr)
            sparedTables().push_back (std::move (rows));
    }
    juce::Rectangle<int> area;
    std::unique_ptr<RowTable> rows;
    Region region;
};

SharedShape::SharedShape (juce::Graphics& g, const juce::Path& p, juce::Range<int> columns, const juce::Path* l)
    : path (p), across (columns), lines (l)
{
    auto* state = translatedState (g);
    if (state == nullptr || g.isClipEmpty() || path.isEmpty())
        return;
    transform = state->transform.getTransformWith ({});
    const auto area = tableArea (*state, path, transform, columns);
    if (area.getHeight() <= 0)
        return;
    table = std::make_unique<Table>();
    table->area = area;
    if (rowsClip (*state) != nullptr)
    {
        auto& spared = sparedTables();
        if (spared.empty())
            table->rows = std::make_unique<RowTable>();
        else
        {
            table->rows = std::move (spared.back());
            spared.pop_back();
        }
        buildRows (*table->rows, area, path, transform, lines);
    }
    else
        table->region = *edgeTableOf (area, path, transform, lines);
}

SharedShape::~SharedShape() = default;

void SharedShape::fill (juce::Graphics& g) const
{
    auto* state = translatedState (g);
    if (table == nullptr || state == nullptr)
    {
        fillAcrossItsRows (g, path, across, lines);
        return;
    }
    if (g.isClipEmpty())
        return;
    if (!path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (state->clip->getClipBounds()))
        return;
    if (table->rows != nullptr && rowsClip (*state) != nullptr)
    {
        fillRows (*state, *table->rows, state->clip->getClipBounds().getVerticalRange());
        return;
    }
    if (table->region == nullptr)
        table->region = *edgeTableOf (table->area, path, transform, lines);
    fillCopyWithinClipRows (*state, table->region);
}

struct KeptShape::Table
{
    juce::Point<int> offset;
    juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::Base::Ptr region;
};

KeptShape::KeptShape() = default;
KeptShape::~KeptShape() = default;

void KeptShape::reset()
{
    tables.clear();
}

void KeptShape::fill (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns)
{
    auto* state = translatedState (g);
    if (state == nullptr)
    {
        fillAcrossItsRows (g, path, columns);
        return;
    }
    if (g.isClipEmpty() || path.isEmpty())
        return;
    const auto transform = state->transform.getTransformWith ({});
    const auto clip = state->clip->getClipBounds();
    const auto reach = path.getBoundsTransformed (transform).getSmallestIntegerContainer();
    if (!reach.intersects (clip))
        return;
    if (reach.getRight() >= std::max ((columns + state->transform.offset.x).getEnd(), clip.getRight()))
    {
        fillAcrossItsRows (g, path, columns);
        return;
    }
    const auto offset = state->transform.offset;
    auto found = std::find_if (tables.begin(), tables.end(), [offset] (const Table& t) { return t.offset == offset; });
    if (found == tables.end())
    {
        if (tables.size() >= offsetsKept)
            tables.erase (tables.begin());
        // A row either side, and a column past the right end so no edge folds.
        tables.push_back ({ offset, *new vantor4::glass::SoftwareRendererState::EdgeTableRegionType (
                                        reach.expanded (0, 1).withRight (reach.getRight() + 1), path, transform) });
        found = tables.end() - 1;
        ++builds;
    }
    fillCopyWithinClipRows (*state, found->region);
}

struct HeldTable::Table
{
    juce::Rectangle<int> area;
    juce::Point<int> offset;
    RowTable rows;
    bool hasRows = false;
    juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::Base::Ptr region;
};

HeldTable::HeldTable() = default;
HeldTable::~HeldTable() = default;

void HeldTable::reset()
{
    table.reset();
}

void HeldTable::fill (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns, const juce::Path* lines)
{
    auto* state = translatedState (g);
    if (state == nullptr)
    {
        fillAcrossItsRows (g, path, columns, lines);
        return;
    }
    if (g.isClipEmpty() || path.isEmpty())
        return;
    const auto transform = state->transform.getTransformWith ({});
    const auto area = tableArea (*state, path, transform, columns);
    if (area.getHeight() <= 0 ||
        !path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (state->clip->getClipBounds()))
        return;
    const auto offset = state->transform.offset;
    if (table == nullptr || table->area != area || table->offset != offset)
    {
        table = std::make_unique<Table>();
        table->area = area;
        table->offset = offset;
        ++builds;
    }
    if (rowsClip (*state) != nullptr)
    {
        if (!table->hasRows)
        {
            buildRows (table->rows, area, path, transform, lines);
            table->hasRows = true;
        }
        fillRows (*state, table->rows, area.getVerticalRange());
        return;
    }
    if (table->region == nullptr)
        table->region = *edgeTableOf (area, path, transform, lines);
    fillShape (*state, table->region->clone());
}

void flattenForStroke (const juce::Path& curve, float pixelScale, juce::Path& dest)
{
    flattenInto (curve, {}, juce::Path::defaultToleranceForMeasurement / pixelScale, dest);
}

bool flattenForTable (juce::Graphics& g, const juce::Path& path, juce::Path& dest)
{
    const auto* state = translatedState (g);
    if (state == nullptr)
        return false;
    flattenInto (path, state->transform.getTransformWith ({}), juce::Path::defaultToleranceForMeasurement, dest);
    return true;
}

// The clip's rectangles gathered into bands of the rows they span, merged
// where they overlap or touch, each as wide as the whole clip: a fill per
// band rasterises each row once, and none between far-apart strips.
juce::RectangleList<int> rowBands (const juce::RectangleList<int>& pieces)
{
    std::vector<juce::Range<int>> rows;
    for (const auto& piece : pieces)
        if (!piece.isEmpty())
            rows.push_back (piece.getVerticalRange());
    std::sort (rows.begin(), rows.end(),
               [] (juce::Range<int> a, juce::Range<int> b) { return a.getStart() < b.getStart(); });
    const auto columns = pieces.getBounds().getHorizontalRange();
    juce::RectangleList<int> bands;
    for (size_t i = 0; i < rows.size();)
    {
        auto band = rows[i++];
        while (i < rows.size() && rows[i].getStart() <= band.getEnd())
            band = band.getUnionWith (rows[i++]);
        bands.addWithoutMerging ({ columns.getStart(), band.getStart(), columns.getLength(), band.getLength() });
    }
    return bands;
}
juce::ColourGradient wellGradient (juce::Point<float> centre, float r)
{
    juce::ColourGradient well (juce::Colour (0xed0b0d11), centre, juce::Colours::transparentBlack,
                               centre.translated (1.42f * r, 0.0f), true);
    well.addColour (0.55, juce::Colour (0x4c0b0d11));
    return well;
}

juce::Rectangle<float> wellBounds (juce::Point<float> centre, float r)
{
    return juce::Rectangle<float> (2.84f * r, 2.84f * r).withCentre (centre);
}

void fillWell (juce::Graphics& g, juce::Point<float> centre, float r)
{
    g.setGradientFill (wellGradient (centre, r));
    juce::Path ellipse; // fillEllipse's path
    ellipse.addEllipse (wellBounds (centre, r));
    vantor4::glass::fillRadialPath (g, ellipse);
}
} // namespace compui::displayfills
