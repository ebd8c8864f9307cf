#include "products/gendle/ui/GrDisplayFills.h"

#include "shared/ui/PiecewisePathFill.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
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
// the rows the path reaches.
juce::Rectangle<int> tableArea (const vantor4::glass::SoftwareRendererState& state, const juce::Path& path,
                                const juce::AffineTransform& transform, juce::Range<int> columns)
{
    const auto clip = state.clip->getClipBounds();
    const auto across = columns + state.transform.offset.x;
    const auto rows = rowsReached (state, path, transform);
    return juce::Rectangle<int> (std::min (across.getStart(), clip.getX()), rows.getStart(), 0, rows.getLength())
        .withRight (std::max (across.getEnd(), clip.getRight()));
}
} // namespace

void fillAcrossItsRows (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns)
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
    if (table.getHeight() > 0 &&
        path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (state->clip->getClipBounds()))
        state->fillShape (*new vantor4::glass::SoftwareRendererState::EdgeTableRegionType (table, path, transform),
                          false);
}

juce::Range<int> tableRows (juce::Graphics& g, const juce::Path& path)
{
    const auto* state = translatedState (g);
    if (state == nullptr)
        return g.getClipBounds().getVerticalRange();
    return rowsReached (*state, path, state->transform.getTransformWith ({})) - state->transform.offset.y;
}

struct SharedShape::Table
{
    juce::RenderingHelpers::ClipRegions<vantor4::glass::SoftwareRendererState>::Base::Ptr region;
};

SharedShape::SharedShape (juce::Graphics& g, const juce::Path& p, juce::Range<int> columns) : path (p), across (columns)
{
    auto* state = translatedState (g);
    if (state == nullptr || g.isClipEmpty() || path.isEmpty())
        return;
    transform = state->transform.getTransformWith ({});
    const auto area = tableArea (*state, path, transform, columns);
    if (area.getHeight() <= 0)
        return;
    table = std::make_unique<Table>();
    table->region = *new vantor4::glass::SoftwareRendererState::EdgeTableRegionType (area, path, transform);
}

SharedShape::~SharedShape() = default;

void SharedShape::fill (juce::Graphics& g) const
{
    auto* state = translatedState (g);
    if (table == nullptr || state == nullptr)
    {
        fillAcrossItsRows (g, path, across);
        return;
    }
    if (g.isClipEmpty())
        return;
    if (path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (state->clip->getClipBounds()))
        state->fillShape (table->region->clone(), false);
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
} // namespace compui::displayfills
