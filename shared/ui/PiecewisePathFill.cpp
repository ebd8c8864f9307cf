/*
 * Reads the clip and transform straight from the software renderer's state so that a caller can
 * fill a path one clip rectangle at a time. Both entry points ask translatedState first and fall
 * back to the plain clip bounds or a plain fillPath when it returns null, so they accept any
 * context.
 */
#include "shared/ui/PiecewisePathFill.h"

#include "shared/ui/SoftwareRendererState.h"

namespace vantor4::glass
{
namespace
{
SoftwareRendererState* translatedState (juce::Graphics& g)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    return state != nullptr && state->clip != nullptr && state->transform.isOnlyTranslated ? state : nullptr;
}
} // namespace

juce::RectangleList<int> clipRectangles (juce::Graphics& g)
{
    const auto bounds = g.getClipBounds();
    const auto* state = translatedState (g);
    const auto* region = rectangleClipOf (state);
    if (region == nullptr)
        return bounds;
    juce::RectangleList<int> rectangles;
    // The region is in device coordinates; taking the offset away gives the context's. With an x
    // offset of 10, a rectangle at x 30 comes back at 20.
    for (const auto& r : region->clip)
        rectangles.addWithoutMerging ((r - state->transform.offset).getIntersection (bounds));
    return rectangles;
}

void fillPathAcross (juce::Graphics& g, const juce::Path& path, juce::Range<int> columns)
{
    auto* state = translatedState (g);
    if (state == nullptr)
    {
        g.fillPath (path);
        return;
    }
    if (g.isClipEmpty() || path.isEmpty())
        return;
    // As SavedStateBase::fillPath, with the table's columns widened.
    const auto transform = state->transform.getTransformWith ({});
    const auto clip = state->clip->getClipBounds();
    const auto across = columns + state->transform.offset.x;
    // Only the columns widen; the rows stay the clip's. Columns 0 to 400 at offset 10 over a clip
    // from 50 to 90 give a table from 10 to 410.
    const auto table =
        juce::Rectangle<int> (std::min (across.getStart(), clip.getX()), clip.getY(), 0, clip.getHeight())
            .withRight (std::max (across.getEnd(), clip.getRight()));
    if (path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (clip))
        state->fillShape (*new SoftwareRendererState::EdgeTableRegionType (table, path, transform), false);
}
} // namespace vantor4::glass
