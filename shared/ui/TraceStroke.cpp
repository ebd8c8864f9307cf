/*
 * Strokes a polyline either straight into the software renderer's image or, where the context,
 * transform, fill, clip or point order rules that out, through the trace's own stroke method. On
 * the direct path the points are moved to device pixels and cut to those near the clip, then go to
 * one shared Stroker, which is prepared, given its passes and told to draw, in that order. The
 * Stroker and the scratch vectors are kept between calls, which saves allocations but ties the
 * code to one thread.
 */
#include "shared/ui/TraceStroke.h"
#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/TraceStrokeParts.h"

#include <algorithm>
#include <vector>

// The entry points: a trace stroked straight into JUCE's software renderer where it can be.
namespace vantor4::glass
{
namespace traceStrokes
{
Stroker& stroker()
{
    static Stroker kept; // message thread only
    return kept;
}

// strokeDirectly relies on these tests. It scales widths by one factor, so both axes must share a
// scale, and a positive one keeps x rising in device pixels. It also casts the clip to a rectangle
// list without checking, and gives each pass a single colour.
bool drawsDirectly (const SoftwareRendererState& state)
{
    const auto& t = state.transform;
    const auto format = state.image.getFormat();
    return !t.isRotated &&
           (t.isOnlyTranslated ||
            (t.complexTransform.mat00 > 0.0f && t.complexTransform.mat00 == t.complexTransform.mat11)) &&
           (format == juce::Image::RGB || format == juce::Image::ARGB) && state.fillType.isColour() &&
           rectangleClipOf (&state) != nullptr;
}

bool xNeverFalls (const std::vector<Point>& line) noexcept
{
    // Equal x values pass, so vertical segments are allowed.
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i].x < line[i - 1].x)
            return false;
    return true;
}

// The line's passes straight into the renderer's image, within its clip.
void strokeDirectly (SoftwareRendererState& state, const std::vector<Point>& line, const float* widths,
                     const juce::PixelARGB* colours, size_t count, PolylineStroke::Ends ends)
{
    const auto t = state.transform.getTransform();
    const auto toDevice = [&t] (Point p) { return Point (t.mat00 * p.x + t.mat02, t.mat11 * p.y + t.mat12); };
    const size_t n = line.size();
    const auto& clip = static_cast<const SoftwareRectangleClip&> (*state.clip).clip;
    static std::vector<float> deviceWidths; // message thread only
    deviceWidths.resize (count);
    float widest = 0.0f;
    for (size_t k = 0; k < count; ++k)
    {
        deviceWidths[k] = widths[k] * t.mat00;
        widest = std::max (widest, deviceWidths[k]);
    }
    // Only the points of segments that may reach the clip's columns (x never
    // falls); the line's own ends are the ones cut for butt ends.
    const auto bounds = clip.getBounds();
    // Half the widest stroke plus 4 pixels, so a segment just outside the clip still paints the
    // part of its thickness that reaches in. A widest pass of 6 device pixels gives a margin of 7.
    const float margin = 0.5f * widest + 4.0f;
    const float left = (float)bounds.getX() - margin, right = (float)bounds.getRight() + margin;
    const auto [from, to] = pointsBetween (line, toDevice, left, right);
    // Fewer than two points make no segment.
    if (to < from + 2)
        return;
    static std::vector<Point> device; // message thread only
    device.resize (to - from);
    std::transform (line.begin() + (std::ptrdiff_t)from, line.begin() + (std::ptrdiff_t)to, device.begin(), toDevice);
    auto& s = stroker();
    const bool butt = ends != PolylineStroke::Ends::rounded;
    // A butt end applies only where the kept range includes the line's real end. With 1000 points
    // and a range from 200 to 1000, only the last end is cut; the first is just where the range
    // was trimmed.
    s.prepare (device.data(), device.size(), butt && from == 0, butt && to == n);
    s.setPasses (deviceWidths.data(), colours, count);
    const juce::Image::BitmapData pixels (state.image, juce::Image::BitmapData::readWrite);
    // drawsDirectly admits only ARGB and RGB images, so the other branch is RGB.
    if (pixels.pixelFormat == juce::Image::ARGB)
        s.draw<juce::PixelARGB> (pixels, clip);
    else
        s.draw<juce::PixelRGB> (pixels, clip);
}
} // namespace traceStrokes

void strokeTrace (juce::Graphics& g, PolylineStroke& trace, float width, PolylineStroke::Ends ends, int stripWidth)
{
    auto& context = g.getInternalContext();
    if (context.isClipEmpty() || trace.line().size() < 2 || width <= 0.0f)
        return;
    // Subclasses of the software renderer are accepted too, as the exact type is not asked for.
    auto* state = softwareRendererState (context, false);
    if (state == nullptr || !traceStrokes::drawsDirectly (*state) || !traceStrokes::xNeverFalls (trace.line()))
    {
        trace.stroke (g, width, ends, stripWidth);
        return;
    }
    const auto colour = state->fillType.colour.getPixelARGB();
    traceStrokes::strokeDirectly (*state, trace.line(), &width, &colour, 1, ends);
}

void strokeTrace (juce::Graphics& g, PolylineStroke& trace, std::initializer_list<TracePass> passes,
                  PolylineStroke::Ends ends, int stripWidth)
{
    if (passes.size() == 0)
        return;
    // Set before the state is tested, because drawsDirectly needs a plain colour fill; a gradient
    // left in the context would otherwise force the fallback.
    g.setColour (passes.begin()->colour);
    auto& context = g.getInternalContext();
    auto* state = softwareRendererState (context, false);
    if (context.isClipEmpty() || trace.line().size() < 2 || state == nullptr || !traceStrokes::drawsDirectly (*state) ||
        !traceStrokes::xNeverFalls (trace.line()))
    {
        // Here each pass is stroked in full before the next, and the single-width version makes
        // its own checks again.
        for (const auto& pass : passes)
        {
            g.setColour (pass.colour);
            strokeTrace (g, trace, pass.width, ends, stripWidth);
        }
        return;
    }
    static std::vector<float> widths; // message thread only
    static std::vector<juce::PixelARGB> colours;
    widths.clear();
    colours.clear();
    // Passes without a positive width are dropped, as the single-width version would do, and both
    // lists skip them together so that their indices still match.
    for (const auto& pass : passes)
        if (pass.width > 0.0f)
        {
            widths.push_back (pass.width);
            colours.push_back (pass.colour.getPixelARGB());
        }
    if (!widths.empty())
        traceStrokes::strokeDirectly (*state, trace.line(), widths.data(), colours.data(), widths.size(), ends);
    // Direct drawing doesn't touch the context's colour, so this leaves the same one set as the
    // fallback does, even if the last pass was dropped for its width.
    g.setColour ((passes.end() - 1)->colour);
}
} // namespace vantor4::glass
