/*
 * Draws one image and a second one over it at a given opacity, as in a crossfade. When the target
 * is a software-rendered ARGB image with a rectangle clip, it blends both straight into the
 * pixels, row by row and clip run by clip run, with the rounding of JUCE's own image fill.
 * Anything else goes through two ordinary draws. Both ways leave the context's opacity changed.
 */
#include "products/tarrow/ui/OpaqueFade.h"

#include "products/tarrow/ui/PixelBlend.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace skerrowui
{
void drawOpaqueFadeAt (juce::Graphics& g, const juce::Image& under, const juce::Image& over, float opacity, int x,
                       int y)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    const auto argb = [] (const juce::Image& image)
    {
        return image.isValid() && image.getFormat() == juce::Image::ARGB &&
               juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).pixelStride == 4;
    };
    // Equal bounds let one offset address both images, and a pure translation keeps source and
    // target pixels one to one.
    const bool direct = region != nullptr && state->transform.isOnlyTranslated &&
                        state->fillType.colour.getAlpha() == 0xff && argb (state->image) && argb (under) &&
                        argb (over) && under.getBounds() == over.getBounds();
    if (!direct)
    {
        vantor4::glass::drawOpaqueImageAt (g, under, x, y);
        g.setOpacity (opacity);
        g.drawImageAt (over, x, y);
        return;
    }

    // Must come before the fill's alpha is read below. Alpha 127 gives first 128 and rest 127;
    // from alpha 254 up, rest reaches 0xfe and the run is copied.
    g.setOpacity (opacity);
    // JUCE's image fill blends the first pixel of each run of the clip with
    // its alpha plus one, the rest of the run with that times the run's
    // coverage (255), copied when near full.
    const unsigned first = state->fillType.colour.getAlpha() + 1u, rest = (255u * first) >> 8;
    const juce::Image::BitmapData below (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData above (over, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    // Cutting to the target image keeps the pixel pointers below inside its memory.
    const auto area = juce::Rectangle<int> (at.x, at.y, under.getWidth(), under.getHeight())
                          .getIntersection (state->image.getBounds());
    const auto span = [&] (int row, int from, int to, unsigned extra, bool mayCopy)
    {
        auto* out = target.getPixelPointer (from, row);
        const auto* source = above.getPixelPointer (from - at.x, row - at.y);
        if (mayCopy && extra >= 0xfe)
            std::memcpy (out, source, (size_t)(to - from) * 4);
        else
            blendPixels (out, static_cast<const juce::uint8*> (below.getPixelPointer (from - at.x, row - at.y)), source,
                         to - from, extra);
    };
    std::vector<juce::Range<int>> runs;
    for (int row = area.getY(); row < area.getBottom(); ++row)
    {
        // The clip's runs on this row, touching ones joined as the edge table joins them.
        runs.clear();
        for (const auto& r : region->clip)
            if (row >= r.getY() && row < r.getBottom())
                if (const auto part = r.getHorizontalRange().getIntersectionWith (area.getHorizontalRange());
                    !part.isEmpty())
                    runs.push_back (part);
        // The joining loop compares a run only with the next one, so they must be in order of
        // their start.
        std::sort (runs.begin(), runs.end(),
                   [] (juce::Range<int> a, juce::Range<int> b) { return a.getStart() < b.getStart(); });
        for (size_t i = 0; i < runs.size();)
        {
            // Runs 10–20 and 20–30 become 10–30, so only pixel 10 gets the first-pixel weight, not
            // pixel 20 as well.
            auto run = runs[i++];
            while (i < runs.size() && runs[i].getStart() <= run.getEnd())
                run = run.getUnionWith (runs[i++]);
            span (row, run.getStart(), run.getStart() + 1, first, false);
            if (run.getLength() > 1)
                span (row, run.getStart() + 1, run.getEnd(), rest, true);
        }
    }
}
} // namespace skerrowui
