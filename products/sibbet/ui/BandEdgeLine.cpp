/*
 * Draws a one-pixel-wide vertical line by blending straight into the software renderer's image
 * when the context allows it, and through g.drawLine otherwise. The line is first carried into
 * device space, then its edges become 256ths of a pixel, and each column it touches is blended by
 * the share it covers. Falling back must be decided before the first pixel is written, or the line
 * would be drawn twice.
 */
#include "products/sibbet/ui/BandEdgeLine.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
using vantor4::glass::SoftwareRectangleClip;
using vantor4::glass::SoftwareRendererState;
using vantor4::glass::rectangleClipOf;

// The rows of `clip` from y0 to y1, pixel `column` blended with `colour` at
// `level` (255: whole) as the renderer's solid fill does.
template <typename Pixel>
void blendColumn (const juce::Image::BitmapData& pixels, const juce::RectangleList<int>& clip, int column, int y0,
                  int y1, juce::PixelARGB colour, int level)
{
    // Each clip rectangle is cut to the column and the rows on its own, so pixels outside the clip
    // stay untouched.
    for (const auto& r : clip)
    {
        if (column < r.getX() || column >= r.getRight())
            continue;
        const int from = std::max (y0, r.getY()), to = std::min (y1, r.getBottom());
        for (int y = from; y < to; ++y)
        {
            auto* p = reinterpret_cast<Pixel*> (pixels.getPixelPointer (column, y));
            // Only an opaque colour at full coverage may overwrite the pixel; the rest must mix
            // with what is there.
            if (level < 255)
                p->blend (colour, (juce::uint32)level);
            else if (colour.getAlpha() >= 0xff)
                p->set (colour);
            else
                p->blend (colour);
        }
    }
}

template <typename Pixel>
void drawColumns (const SoftwareRendererState& state, const juce::RectangleList<int>& clip, int x1, int x2, int y0,
                  int y1)
{
    const juce::Image::BitmapData pixels (state.image, juce::Image::BitmapData::readWrite);
    const auto colour = state.fillType.colour.getPixelARGB();
    // One run at full level from x1 to x2 (in 256ths), as the edge table's iteration shares it out.
    if (x1 >> 8 == x2 >> 8)
    {
        const int level = ((x2 - x1) * 255) >> 8;
        if (level > 0)
            blendColumn<Pixel> (pixels, clip, x1 >> 8, y0, y1, colour, level);
        return;
    }
    // The first column gets what lies right of x1 and the last what lies left of x2. A line from
    // 9.75 to 10.75 has x1 = 2496 and x2 = 2752, giving column 9 a level of 63 and column 10 a
    // level of 191.
    const int first = ((0x100 - (x1 & 0xff)) * 255) >> 8;
    if (first > 0)
        blendColumn<Pixel> (pixels, clip, x1 >> 8, y0, y1, colour, first);
    for (int c = (x1 >> 8) + 1; c < x2 >> 8; ++c)
        blendColumn<Pixel> (pixels, clip, c, y0, y1, colour, 255);
    const int last = ((x2 & 0xff) * 255) >> 8;
    if (last > 0)
        blendColumn<Pixel> (pixels, clip, x2 >> 8, y0, y1, colour, last);
}
} // namespace

void drawBandEdgeLine (juce::Graphics& g, float x, float top, float bottom)
{
    auto& context = g.getInternalContext();
    auto* state = vantor4::glass::softwareRendererState (context, true);
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    const auto t = state != nullptr ? state->transform.getTransform() : juce::AffineTransform();
    // The code relies on region being null whenever state is, as state is dereferenced right
    // after. The negated comparisons also send NaN to drawLine.
    if (region == nullptr || !state->fillType.isColour() ||
        (format != juce::Image::RGB && format != juce::Image::ARGB) || t.mat01 != 0.0f || t.mat10 != 0.0f ||
        !(t.mat00 > 0.0f) || !(t.mat11 > 0.0f) || !(bottom > top))
    {
        g.drawLine (x, top, x, bottom, 1.0f);
        return;
    }
    // The line's outline as Path::addLineSegment places it, in device space.
    float l = x - 0.5f, r = x + 0.5f, yTop = top, yBottom = bottom, y = top;
    t.transformPoint (l, y);
    // transformPoint overwrites both arguments, so y, and later unused, must be set again before
    // the next call.
    y = top;
    t.transformPoint (r, y);
    float unused = x;
    t.transformPoint (unused, yTop);
    unused = x;
    t.transformPoint (unused, yBottom);
    // Partly covered rows are left to drawLine, since the columns carry horizontal shares alone.
    // The bound on l and r keeps 256 times the value inside an int.
    if (yTop != std::floor (yTop) || yBottom != std::floor (yBottom) || std::abs (yBottom) > 1.0e6f ||
        std::abs (l) > 1.0e6f || std::abs (r) > 1.0e6f)
    {
        g.drawLine (x, top, x, bottom, 1.0f);
        return;
    }
    const auto& clip = region->clip;
    const auto bounds = clip.getBounds();
    if (bounds.isEmpty())
        return;
    // Edges in 256ths of a pixel, held inside the clip's bounds as the edge table holds them.
    const auto edge = [&bounds] (float v) {
        // The -1 keeps x2 >> 8 on the clip's last column. A line wholly to one side has both edges
        // held to the same value, and the x2 <= x1 test then drops it.
        return juce::jlimit (bounds.getX() * 256, bounds.getRight() * 256 - 1, juce::roundToInt ((double)(256.0f * v)));
    };
    const int x1 = edge (l), x2 = edge (r);
    const int y0 = std::max ((int)yTop, bounds.getY()), y1 = std::min ((int)yBottom, bounds.getBottom());
    if (y0 >= y1 || x2 <= x1)
        return;
    if (format == juce::Image::ARGB)
        drawColumns<juce::PixelARGB> (*state, clip, x1, x2, y0, y1);
    else
        drawColumns<juce::PixelRGB> (*state, clip, x1, x2, y0, y1);
}
} // namespace sibbet::ui
