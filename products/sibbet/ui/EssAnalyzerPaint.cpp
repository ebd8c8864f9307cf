#include "products/sibbet/ui/EssAnalyzer.h"

#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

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
    if (g.clipRegionIntersects (box.expanded (4.0f).getSmallestIntegerContainer()))
        g.drawText (text, box, justification, false);
}

using PointXs = std::array<float, analyzer::numPoints>;

juce::Point<float> pointAt (const Plot& plot, const PointXs& xs, int i, float db)
{
    return { xs[(size_t)i], plot.yOf (db) };
}

// The curve through the 240 points, and its area down to the plot's floor.
void buildSpectrumPath (const Plot& plot, const PointXs& xs, const Spectrum& values, juce::Path& line, juce::Path* fill)
{
    line.startNewSubPath (pointAt (plot, xs, 0, values[0]));
    for (int i = 1; i < analyzer::numPoints; ++i)
        line.lineTo (pointAt (plot, xs, i, values[(size_t)i]));
    if (fill != nullptr)
    {
        *fill = line;
        fill->lineTo (plot.width, plot.height);
        fill->lineTo (0.0f, plot.height);
        fill->closeSubPath();
    }
}

// Runs of points where the input stands above the output: outlined along the
// input, back along the output.
juce::Path removedEnergy (const Plot& plot, const PointXs& xs, const Spectrum& in, const Spectrum& out)
{
    const auto above = [&] (int i) { return in[(size_t)i] > out[(size_t)i] + 0.75f; };
    juce::Path path;
    bool open = false;
    const auto closeAt = [&] (int end)
    {
        for (int k = end - 1; k >= 0; --k)
        {
            path.lineTo (pointAt (plot, xs, k, out[(size_t)k]));
            if (!above (k))
                break;
        }
        path.closeSubPath();
        open = false;
    };

    for (int i = 0; i < analyzer::numPoints; ++i)
    {
        const bool inRun = above (i) && in[(size_t)i] > -81.0f;
        if (inRun)
        {
            if (open)
                path.lineTo (pointAt (plot, xs, i, in[(size_t)i]));
            else
                path.startNewSubPath (pointAt (plot, xs, i, in[(size_t)i]));
            open = true;
        }
        else if (open)
        {
            closeAt (i);
        }
    }
    if (open)
        closeAt (analyzer::numPoints);
    return path;
}
} // namespace

void EssAnalyzer::paint (juce::Graphics& g)
{
    const auto p = plot();
    const float xLo = p.xOf (bandLo()), xHi = p.xOf (bandHi());
    paintBackground (g, p, xLo, xHi);
    paintSpectra (g, p);
    paintBand (g, p, xLo, xHi);
    paintLabels (g, p);

    // A paint of the whole plot shows what is current, whoever asked for it.
    if (g.getClipBounds().contains (
            juce::Rectangle<float> (0.0f, 0.0f, p.width, p.height).getSmallestIntegerContainer()))
        rememberShown();
}

void EssAnalyzer::paintBackground (juce::Graphics& g, const Plot& p, float xLo, float xHi)
{
    const int w = getWidth(), h = getHeight();
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (backdrop.isNull() || w != backgroundWidth || h != backgroundHeight ||
        std::abs (scale - backgroundScale) > 0.001f)
    {
        backdrop = juce::Image (juce::Image::RGB, std::max (1, (int)std::ceil ((float)w * scale)),
                                std::max (1, (int)std::ceil ((float)h * scale)), true);
        backgroundWidth = w;
        backgroundHeight = h;
        backgroundScale = scale;
        background = {};

        juce::Graphics bg (backdrop);
        bg.addTransform (juce::AffineTransform::scale (scale));
        bg.setGradientFill (juce::ColourGradient (colours::displayTop, (float)w / 2.0f, 0.0f, colours::windowBottom,
                                                  (float)w / 2.0f, (float)h, false));
        bg.fillRect (0, 0, w, h);

        bg.setColour (gridLine);
        for (double f : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
            bg.fillRect (juce::Rectangle<float> (p.xOf (f), 0.0f, 1.0f, p.height));
        for (int level = 0; level > -90; level -= 12)
        {
            bg.setColour (level == 0 ? zeroLine : gridLine);
            bg.fillRect (juce::Rectangle<float> (0.0f, p.yOf ((float)level), p.width, 1.0f));
        }
    }
    // The band's pane over the backdrop, again only when the band moves.
    if (background.isNull() || xLo != backgroundLo || xHi != backgroundHi)
    {
        background = backdrop.createCopy();
        backgroundLo = xLo;
        backgroundHi = xHi;
        juce::Graphics bg (background);
        bg.addTransform (juce::AffineTransform::scale (scale));
        bg.setColour (colours::bandPane);
        bg.fillRect (juce::Rectangle<float> (xLo, 0.0f, xHi - xLo, p.height));
    }
    vantor4::glass::drawImageAtScale (g, background, scale);
}

void EssAnalyzer::paintSpectra (juce::Graphics& g, const Plot& p)
{
    if (pointXsWidth != p.width)
    {
        for (int i = 0; i < analyzer::numPoints; ++i)
            pointXs[(size_t)i] = p.xOf (analyzer::pointFrequency (i));
        pointXsWidth = p.width;
    }
    const auto& xs = pointXs;
    const auto& in = input.levels();
    const auto& out = output.levels();
    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path inLine, inFill;
    buildSpectrumPath (p, xs, in, inLine, &inFill);
    g.setColour (inputColour.withAlpha ((juce::uint8)0x33));
    g.fillPath (inFill);
    g.setColour (inputColour.withAlpha ((juce::uint8)0x8c));
    g.strokePath (inLine, thin);

    const auto removed = removedEnergy (p, xs, in, out);
    g.setColour (colours::accent.withAlpha ((juce::uint8)0x61));
    g.fillPath (removed);
    g.setColour (colours::accent.withAlpha ((juce::uint8)0x99));
    g.strokePath (removed, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    juce::Path outLine;
    buildSpectrumPath (p, xs, out, outLine, nullptr);
    g.setColour (colours::paleAccent.withAlpha ((juce::uint8)0x29));
    g.strokePath (outLine, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (colours::paleAccent);
    g.strokePath (outLine, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void EssAnalyzer::paintBand (juce::Graphics& g, const Plot& p, float xLo, float xHi)
{
    g.setColour (colours::bandEdge);
    g.drawLine (xLo, 0.0f, xLo, p.height, 1.0f);
    g.drawLine (xHi, 0.0f, xHi, p.height, 1.0f);

    if (const auto yR = analyzer::rideLineY (p, rideLevel))
    {
        g.setColour (colours::dimAccent.withAlpha ((juce::uint8)0x47));
        g.drawLine (xLo, *yR + 1.5f, xHi, *yR + 1.5f, 3.0f);
        g.setColour (colours::dimAccent);
        g.drawLine (xLo, *yR, xHi, *yR, 1.2f);
        g.setFont (makeKernedFont (9.5f, 0.12f, true));
        drawClippedText (g, "RIDE", juce::Rectangle<float> (xLo + 6.0f, *yR - 14.0f, 60.0f, 12.0f),
                         juce::Justification::left);
    }

    if (const auto alpha = analyzer::flashAlpha (clock() - lastDetectionTime); alpha > 0)
    {
        g.setColour (colours::accent.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (xLo, p.height - 3.0f, xHi - xLo, 2.0f));
    }

    const double edges[2] = { bandLo(), bandHi() };
    const float xs[2] = { xLo, xHi };
    for (int edge = 0; edge < 2; ++edge)
    {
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

void EssAnalyzer::paintLabels (juce::Graphics& g, const Plot& p)
{
    g.setFont (makeFont (9.0f, false));
    g.setColour (colours::dim);
    const std::pair<double, const char*> marks[] = { { 50.0, "50" },   { 100.0, "100" },   { 200.0, "200" },
                                                     { 500.0, "500" }, { 1000.0, "1k" },   { 2000.0, "2k" },
                                                     { 5000.0, "5k" }, { 10000.0, "10k" }, { 20000.0, "20k" } };
    for (const auto& [f, text] : marks)
        drawClippedText (g, text,
                         juce::Rectangle<float> (std::min ((float)getWidth() - 34.0f, p.xOf (f) - 16.0f),
                                                 p.height + 3.0f, 32.0f, 12.0f),
                         juce::Justification::centred);

    for (int level : { -24, -48, -72 })
        drawClippedText (g, juce::String (level),
                         juce::Rectangle<float> (p.width + 4.0f, p.yOf ((float)level) - 6.0f, 28.0f, 12.0f),
                         juce::Justification::left);
}
} // namespace sibbet::ui
