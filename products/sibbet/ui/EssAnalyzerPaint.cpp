/*
 * Paints the analyzer from back to front: grid and labels, the band's pane, the two spectra with
 * the removed part between them, then the edges, ride line and detection flash. Two kept images
 * spare most of the fixed drawing: backdrop is rebuilt when the size, scale or pixel format
 * changes, and background, its copy with the pane on it, also when the band moves. One Plot and
 * one pair of edge positions are worked out per paint and handed to the layers, so pane and edge
 * lines meet.
 */
#include "products/sibbet/ui/EssAnalyzer.h"

#include "products/sibbet/ui/BandEdgeLine.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/PolylineStroke.h"
#include "shared/ui/TraceStroke.h"

#include <cmath>
#include <vector>

namespace sibbet::ui
{
namespace
{
using analyzer::Plot;
using analyzer::Spectrum;
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;

const juce::Colour gridLine{ 0xff1a2027 };
const juce::Colour zeroLine{ 0xff232b34 };
const juce::Colour inputColour{ 0xff5a6570 };

// Text only where the clip reaches: laying out glyphs that are clipped away
// costs as much as drawing them.
void drawClippedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                      juce::Justification justification)
{
    // The box is widened by 4 px so that glyphs reaching a little outside it are still drawn when
    // the clip touches only that overhang.
    if (g.clipRegionIntersects (box.expanded (4.0f).getSmallestIntegerContainer()))
        g.drawText (text, box, justification, false);
}

using PointXs = std::array<float, analyzer::numPoints>;
using Points = std::vector<juce::Point<float>>;
using Line = vantor4::glass::ColumnTrace::Line;

Line lineOf (const Points& points)
{
    // Hands over the vector's own buffer, so the points must stay alive and unchanged while the
    // line is in use.
    return { points.data(), (int)points.size() };
}

void spectrumPoints (const Plot& plot, const PointXs& xs, const Spectrum& values, Points& points)
{
    // The caller's vector keeps its capacity from frame to frame, so once it has grown this
    // allocates nothing.
    points.resize ((size_t)analyzer::numPoints);
    for (int i = 0; i < analyzer::numPoints; ++i)
        points[(size_t)i] = { xs[(size_t)i], plot.yOf (values[(size_t)i]) };
}

// Runs of points where the input stands above the output, each outlined
// along the input and back along the output: `upper` from the run's first
// closing point along the input, `lower` along the output below it.
template <typename Run>
void forEachRemovedRun (const Plot& plot, const PointXs& xs, const Spectrum& in, const Spectrum& out, Points& upper,
                        Points& lower, Run&& run)
{
    // The input must stand more than 0.75 over the output, which keeps slight differences from
    // making runs: -30 against -30.5 does not count, -30 against -31 does.
    const auto above = [&] (int i) { return in[(size_t)i] > out[(size_t)i] + 0.75f; };
    const auto point = [&] (int i, const Spectrum& s)
    { return juce::Point<float> (xs[(size_t)i], plot.yOf (s[(size_t)i])); };
    int start = -1;
    const auto closeAt = [&] (int end)
    {
        // Walks back from the run's last point to the nearest one that is not above, or to point
        // 0. For a run over points 10 to 14 with 9 not above, k is 9. If 7 to 9 are above but too
        // quiet to belong to the run, k is 6, and the outline slopes from the output at 6 to the
        // input at 10.
        int k = end - 1;
        while (k > 0 && above (k))
            --k;
        // The outline closes from the output at k straight to the run's first input point.
        upper.clear();
        lower.clear();
        // At the left end of the plot k can equal start, both 0; there is no earlier point to
        // close from, and the outline begins on the input itself.
        if (k < start)
            upper.push_back (point (k, out));
        for (int i = start; i < end; ++i)
            upper.push_back (point (i, in));
        for (int i = std::min (k, start); i < end; ++i)
            lower.push_back (point (i, out));
        // Called while both buffers hold this run alone. The next run refills them, so the
        // callback must finish with them before it returns.
        run();
        start = -1;
    };

    for (int i = 0; i < analyzer::numPoints; ++i)
    {
        // A quiet input, at -81 or less, neither opens a run nor lets one go on, even where it
        // stands above the output.
        const bool inRun = above (i) && in[(size_t)i] > -81.0f;
        if (inRun && start < 0)
            start = i;
        else if (!inRun && start >= 0)
            closeAt (i);
    }
    // A run that lasts to the final point meets no later point to end it, so it is closed here
    // with the exclusive end one past the last index.
    if (start >= 0)
        closeAt (analyzer::numPoints);
}
} // namespace

void EssAnalyzer::paint (juce::Graphics& g)
{
    const auto p = plot();
    const float xLo = p.xOf (bandLo()), xHi = p.xOf (bandHi());
    paintBackground (g, p, xLo, xHi);
    paintSpectra (g, p);
    paintBand (g, p, xLo, xHi);
}

void EssAnalyzer::paintBackground (juce::Graphics& g, const Plot& p, float xLo, float xHi)
{
    const int w = getWidth(), h = getHeight();
    // Never below 1, so on a target that shrinks the drawing the picture is still kept at full
    // logical size.
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // At a whole pixel scale the backdrop covers every pixel: kept in the
    // target's format (every pixel opaque), it is copied rather than blended.
    const int iw = std::max (1, (int)std::ceil ((float)w * scale)),
              ih = std::max (1, (int)std::ceil ((float)h * scale));
    // Whole means that width and height both land on full pixels at this scale: 301 px at 1.5
    // gives 451.5 and is rounded up to 452, so it is not whole, while at 2 it gives 602 and is.
    const bool whole = (float)iw == (float)w * scale && (float)ih == (float)h * scale;
    const auto format =
        whole && vantor4::glass::softwareTargetFormat (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;
    if (backdrop.isNull() || w != backgroundWidth || h != backgroundHeight ||
        std::abs (scale - backgroundScale) > 0.001f || backdrop.getFormat() != format)
    {
        backdrop = juce::Image (format, iw, ih, true);
        backgroundWidth = w;
        backgroundHeight = h;
        backgroundScale = scale;
        // The copy with the pane belongs to the old backdrop. Dropping it forces a new one below,
        // which the comparison of edge positions would not do if the band had stayed where it was.
        background = {};

        juce::Graphics bg (backdrop);
        // From here on the drawing uses the component's own units, and the transform spreads it
        // over the image's pixels.
        bg.addTransform (juce::AffineTransform::scale (scale));
        bg.setGradientFill (juce::ColourGradient (colours::displayTop, (float)w / 2.0f, 0.0f, colours::windowBottom,
                                                  (float)w / 2.0f, (float)h, false));
        vantor4::glass::fillLinearPixelRect (bg, { 0, 0, w, h });

        bg.setColour (gridLine);
        for (double f : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
            bg.fillRect (juce::Rectangle<float> (p.xOf (f), 0.0f, 1.0f, p.height));
        // Gives eight lines, from 0 down to -84 in steps of 12.
        for (int level = 0; level > -90; level -= 12)
        {
            bg.setColour (level == 0 ? zeroLine : gridLine);
            bg.fillRect (juce::Rectangle<float> (0.0f, p.yOf ((float)level), p.width, 1.0f));
        }
        // The scales' labels lie beside and below the plot, clear of all
        // that moves: laid out once with the grid, not on every frame.
        paintLabels (bg, p);
    }
    // The band's pane over the backdrop, again only when the band moves.
    if (background.isNull() || xLo != backgroundLo || xHi != backgroundHi)
    {
        // A real copy is needed because juce::Image objects share their pixels when assigned.
        // Drawing the pane into shared pixels would leave it in the backdrop, and each move of the
        // band would add another.
        background = backdrop.createCopy();
        backgroundLo = xLo;
        backgroundHi = xHi;
        juce::Graphics bg (background);
        bg.addTransform (juce::AffineTransform::scale (scale));
        bg.setColour (colours::bandPane);
        bg.fillRect (juce::Rectangle<float> (xLo, 0.0f, xHi - xLo, p.height));
    }
    if (whole)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Undoes the target's scale, so that one image pixel falls on one target pixel.
        g.addTransform (juce::AffineTransform::scale (1.0f / scale));
        vantor4::glass::drawOpaqueImageAt (g, background, 0, 0);
    }
    else
        vantor4::glass::drawImageAtScale (g, background, scale);
}

void EssAnalyzer::paintSpectra (juce::Graphics& g, const Plot& p)
{
    // The points' x positions depend on the plot's width alone, so they are worked out again only
    // when it changes and a paint otherwise has just the y values to compute.
    if (pointXsWidth != p.width)
    {
        for (int i = 0; i < analyzer::numPoints; ++i)
            pointXs[(size_t)i] = p.xOf (analyzer::pointFrequency (i));
        pointXsWidth = p.width;
    }
    const auto& xs = pointXs;
    // What the last displaying refresh took over, whoever asks for a paint.
    const auto& in = shownInput;
    const auto& out = shownOutput;
    const auto area = getLocalBounds().toFloat();
    using vantor4::glass::PolylineStroke;
    using vantor4::glass::strokeTrace;

    // The areas straight into the pixels, the long lines in strips.
    spectrumPoints (p, xs, in, inPoints);
    const auto inFill = inputColour.withAlpha ((juce::uint8)0x33);
    // Both ends of the gradient have the same colour, which makes the fill flat.
    traces.fillBelow (g, area, lineOf (inPoints), p.height, { inFill, inFill, 0.0f, 1.0f });
    g.setColour (inputColour.withAlpha ((juce::uint8)0x8c));
    inStroke.setPolyline (inPoints.data(), (int)inPoints.size());
    strokeTrace (g, inStroke, 1.0f, PolylineStroke::Ends::butt);

    // The runs come after the input's line and before the output's, so the output's glow and line
    // cover the lower side of each outline.
    forEachRemovedRun (p, xs, in, out, runUpper, runLower,
                       [&]
                       {
                           traces.fillBetween (g, area, lineOf (runUpper), lineOf (runLower),
                                               colours::accent.withAlpha ((juce::uint8)0x61));
                           // Outlined along the input, back along the output.
                           juce::Path outline;
                           // There is a front point in each run, as a run closes at the earliest
                           // one point after its start.
                           outline.startNewSubPath (runUpper.front());
                           for (size_t i = 1; i < runUpper.size(); ++i)
                               outline.lineTo (runUpper[i]);
                           for (auto i = runLower.rbegin(); i != runLower.rend(); ++i)
                               outline.lineTo (*i);
                           outline.closeSubPath();
                           g.setColour (colours::accent.withAlpha ((juce::uint8)0x99));
                           g.strokePath (outline, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered,
                                                                        juce::PathStrokeType::butt));
                       });

    spectrumPoints (p, xs, out, outPoints);
    outStroke.setPolyline (outPoints.data(), (int)outPoints.size());
    // The glow, then the line over it.
    strokeTrace (g, outStroke,
                 { { 4.5f, colours::paleAccent.withAlpha ((juce::uint8)0x29) }, { 1.6f, colours::paleAccent } },
                 PolylineStroke::Ends::butt);
}

void EssAnalyzer::paintBand (juce::Graphics& g, const Plot& p, float xLo, float xHi)
{
    g.setColour (colours::bandEdge);
    drawBandEdgeLine (g, xLo, 0.0f, p.height);
    drawBandEdgeLine (g, xHi, 0.0f, p.height);

    if (const auto yR = analyzer::rideLineY (p, shownRide))
    {
        g.setColour (colours::dimAccent.withAlpha ((juce::uint8)0x47));
        // Centred 1.5 px lower and 3 px wide, this fainter line reaches from the ride line's
        // centre to 3 px below it, as a soft shade underneath.
        g.drawLine (xLo, *yR + 1.5f, xHi, *yR + 1.5f, 3.0f);
        g.setColour (colours::dimAccent);
        g.drawLine (xLo, *yR, xHi, *yR, 1.2f);
        g.setFont (makeKernedFont (9.5f, 0.12f, true));
        drawClippedText (g, "RIDE", juce::Rectangle<float> (xLo + 6.0f, *yR - 14.0f, 60.0f, 12.0f),
                         juce::Justification::left);
    }

    // The fade is worked out from the clock at the time of painting, so it advances only as
    // repaints come in.
    if (const auto alpha = analyzer::flashAlpha (clock() - lastDetectionTime); alpha > 0)
    {
        g.setColour (colours::accent.withAlpha (alpha));
        // The bar is 2 px high and starts 3 px above the plot's bottom, leaving a gap of 1 px
        // under it.
        g.fillRect (juce::Rectangle<float> (xLo, p.height - 3.0f, xHi - xLo, 2.0f));
    }

    const double edges[2] = { bandLo(), bandHi() };
    const float xs[2] = { xLo, xHi };
    // The loop index doubles as the target number in the comparisons below, so the low edge has to
    // be 0 and the high edge 1, in the same order as the two arrays.
    for (int edge = 0; edge < 2; ++edge)
    {
        // Hovering over or dragging the band as a whole lights both edges, while an edge as the
        // target lights itself alone.
        const bool lit =
            hoverTarget == analyzer::band || dragTarget == analyzer::band || hoverTarget == edge || dragTarget == edge;
        const float x = xs[edge];
        g.setColour (lit ? colours::accent : colours::bandEdge);
        g.fillRoundedRectangle (x - 2.0f, 4.0f, 4.0f, 16.0f, 2.0f);
        if (lit && !entriesShown)
        {
            g.setColour (colours::brightText);
            g.setFont (makeFont (10.5f, true));
            drawClippedText (g, analyzer::edgeLabel (edges[edge]),
                             juce::Rectangle<float> (x - 30.0f, 22.0f, 60.0f, 14.0f), juce::Justification::centred);
        }
    }
}

// Draws into the backdrop and not on each frame, so text that changes with the band or the signal
// does not belong here.
void EssAnalyzer::paintLabels (juce::Graphics& g, const Plot& p)
{
    g.setFont (makeFont (9.0f, false));
    g.setColour (colours::dim);
    const std::pair<double, const char*> marks[] = { { 50.0, "50" },   { 100.0, "100" },   { 200.0, "200" },
                                                     { 500.0, "500" }, { 1000.0, "1k" },   { 2000.0, "2k" },
                                                     { 5000.0, "5k" }, { 10000.0, "10k" }, { 20000.0, "20k" } };
    // Labels are centred under their marks, but the 32 px box is kept 2 px inside the right edge.
    // At a width of 400, a mark at x 390 would start its box at 374; it is moved to 366 and ends
    // at 398.
    for (const auto& [f, text] : marks)
        drawClippedText (g, text,
                         juce::Rectangle<float> (std::min ((float)getWidth() - 34.0f, p.xOf (f) - 16.0f),
                                                 p.height + 3.0f, 32.0f, 12.0f),
                         juce::Justification::centred);

    // These levels lie on grid lines, and the box, 12 px high, starts 6 px above the line so that
    // the figure sits level with it.
    for (int level : { -24, -48, -72 })
        drawClippedText (g, juce::String (level),
                         juce::Rectangle<float> (p.width + 4.0f, p.yOf ((float)level) - 6.0f, 28.0f, 12.0f),
                         juce::Justification::left);
}
} // namespace sibbet::ui
