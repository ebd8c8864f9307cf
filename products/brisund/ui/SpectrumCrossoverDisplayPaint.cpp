/*
 * Paints the spectrum display: a cached backdrop first, then the two spectrum traces, the six
 * bands and the five crossover lines on top. The backdrop holds the panel gradient, glows, grid
 * and labels, and is rendered into an image only when flagged as stale or when the pixel scale
 * changes. An opaque copy of it is kept where possible, so that frames can copy pixels rather than
 * blend them. The moving parts are drawn anew on each paint from the shown levels, gains and raw
 * parameter values, with hover and drag state choosing the bright variants. Many drawing steps
 * first test the clip, so a small repaint skips what it can't show.
 */
#include "products/brisund/ui/SpectrumCrossoverDisplay.h"

#include "products/brisund/ui/EditorTheme.h"
#include "products/brisund/ui/MbLookAndFeel.h"
#include "products/brisund/ui/PlotLines.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/RisingTraceStroke.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/Motion.h"
#include "shared/ui/editor/RevealLayer.h"

#include <algorithm>
#include <cmath>

namespace mbcui
{
namespace
{
// Per-band lift of the glow colour toward white, applied as 1 / (1 + lift): 0.3 gives about 0.769.
constexpr std::array<float, 6> glowLift = { 0.05f, 0.05f, 0.3f, 0.22f, 0.18f, 0.14f };
// Per-band alpha at the centre of each glow; the outer gradient stops are fractions of it.
constexpr std::array<float, 6> glowStrength = { 0.034f, 0.036f, 0.058f, 0.052f, 0.05f, 0.048f };
constexpr int gridLevels[] = { 0, -12, -24, -36, -48 };
// Paired by index with labelTexts, and the loop that draws them counts to 8, so all three must
// change together.
constexpr float labelFrequencies[] = { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
const char* const labelTexts[] = { "50", "100", "200", "500", "1k", "2k", "5k", "10k" };

juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
               juce::Justification justification)
{
    g.setFont (font);
    g.drawText (text, box, justification, false);
}

// drawText where any of its glyphs can show through the clip: the words are
// laid out into glyphs on every call, wherever the clip lies.
void drawTextWithin (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                     juce::Justification justification)
{
    // The four-pixel margin allows for glyph edges that reach slightly outside their box.
    if (clipReaches (g, box.expanded (4.0f).getSmallestIntegerContainer()))
        drawText (g, text, box, font, justification);
}

// The spectrum as a smooth curve: quadratic segments through the midpoints
// of neighbouring bins, flattened into pieces a few pixels long.
void spectrumPoints (const spectrum::Plot& plot, const std::array<float, SpectrumAnalyser::numBins>& levels,
                     std::vector<juce::Point<float>>& points)
{
    const int n = SpectrumAnalyser::numBins;
    const float step = plot.width / (float)(n - 1);
    // Aims at pieces of about 3 pixels, with at least two per segment: bins 10 pixels apart give 4
    // pieces, bins 2 pixels apart give 2.
    const int pieces = std::max (2, (int)std::ceil (step / 3.0f));
    // Each bin's point once: it is both a control point and half of a segment's end.
    std::array<juce::Point<float>, SpectrumAnalyser::numBins> bins;
    for (int i = 0; i < n; ++i)
        bins[(size_t)i] = { plot.x0 + (float)i * step, plot.yOfLevel (levels[(size_t)i]) };
    const auto point = [&bins] (int i) { return bins[(size_t)i]; };

    // Clearing keeps the vector's capacity, so repeated paints can refill it without allocating.
    points.clear();
    points.push_back (point (0));
    auto from = point (0);
    for (int i = 1; i < n - 1; ++i)
    {
        // Each inner bin is a control point and the segment ends halfway to the next bin. The
        // curve therefore passes through the midpoints and both end bins, but is only pulled
        // toward the inner bins, which rounds off sharp peaks.
        const auto control = point (i), to = (control + point (i + 1)) * 0.5f;
        for (int k = 1; k <= pieces; ++k)
        {
            // Quadratic Bezier weights, which add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
            // Starting k at 1 avoids repeating the point where the previous segment ended.
            const float t = (float)k / (float)pieces, u = 1.0f - t;
            points.push_back (from * (u * u) + control * (2.0f * u * t) + to * (t * t));
        }
        from = to;
    }
    // The last stretch, from the final midpoint to the last bin, is a straight line.
    points.push_back (point (n - 1));
}

// Whether anything drawn within `area` can show through the clip.
bool reaches (juce::Graphics& g, juce::Rectangle<float> area)
{
    return clipReaches (g, area.getSmallestIntegerContainer());
}

// Runs `draw` with the clip reduced to `area`, where all it draws lies, or
// not at all where the clip misses it: a path is otherwise rasterised over
// the whole clip and then cut to each of its rectangles.
template <typename Draw> void within (juce::Graphics& g, juce::Rectangle<float> area, Draw&& draw)
{
    // Rounded outward to whole pixels, so antialiased edges inside the area aren't cut off.
    // Callers that draw right up to a shape's edge expand it by a pixel first.
    const auto box = area.getSmallestIntegerContainer();
    if (!clipReaches (g, box))
        return;
    // Restores the clip once the drawing is done, so the reduction doesn't leak into later
    // drawing.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box);
    draw();
}

} // namespace

namespace
{
bool isOpaqueImage (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    if (pixels.pixelFormat == juce::Image::ARGB && pixels.pixelStride == 4)
    {
        // The alpha bytes read straight from the rows, every one ANDed: a
        // whole-window backdrop is over a million pixels.
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
            // ANDing keeps 0xff only if every alpha in the row is 0xff; a single 0xfe leaves 0xfe.
            // Testing once per row keeps the inner loop free of branches while still stopping at
            // the first row that isn't opaque.
            juce::uint8 all = 0xff;
            for (int x = 0; x < pixels.width; ++x)
                all &= row[x].getAlpha();
            if (all != 0xff)
                return false;
        }
        return true;
    }
    // Slower route for other pixel layouts, asking for each pixel's colour.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0xff)
                return false;
    return true;
}

// Runs `paint`, whose pixels are the same along each row, into a one-pixel
// column of an ARGB image and writes each row's pixel across the image.
template <typename Paint> void paintRowsOnce (juce::Image& image, Paint&& paint)
{
    juce::Image column (juce::Image::ARGB, 1, image.getHeight(), true);
    {
        // The graphics context lives in its own scope so that its drawing is finished before the
        // column's pixels are read.
        juce::Graphics g (column);
        paint (g);
    }
    const juce::Image::BitmapData from (column, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < to.height; ++y)
    {
        // Pixels are copied as raw 32-bit words, so the target must be ARGB like the column; any
        // other pixel size would be written wrongly. The column is made with the image's height,
        // so the row indices match.
        const auto pixel = *reinterpret_cast<const juce::uint32*> (from.getLinePointer (y));
        auto* row = reinterpret_cast<juce::uint32*> (to.getLinePointer (y));
        std::fill (row, row + to.width, pixel);
    }
}
} // namespace

// Fonts and fixed strings are built once here, so painting doesn't create them again for each band
// on each frame. Band names run from B1 to B6.
SpectrumCrossoverDisplay::Lettering::Lettering()
    : gain (vantor4::glass::makeFont (11.0f, true)), value (vantor4::glass::makeFont (10.0f, true)),
      band (vantor4::glass::makeKernedFont (9.5f, 0.08f, true)), chip (vantor4::glass::makeFont (8.5f, true)),
      compOff (vantor4::glass::makeKernedFont (9.0f, 0.1f, true)), solo ("S"), mute ("M"), off ("COMP OFF")
{
    for (int b = 0; b < 6; ++b)
        bandNames[(size_t)b] = "B" + juce::String (b + 1);
}

void SpectrumCrossoverDisplay::copyOpaqueBackdrop (juce::Graphics& g) const
{
    // Only the part of the backdrop within the clip's bounds: an image drawn
    // whole is first masked at its full size, whatever little of it shows.
    const auto shown = g.getClipBounds().getIntersection (getLocalBounds());
    if (shown.isEmpty())
        return;
    // Converts the visible area to image pixels, rounding outward: at scale 1.5, columns 3 to 5
    // become 4.5 to 7.5 and so 4 to 8. The intersection keeps that rounding inside the image.
    const auto source =
        (shown.toFloat() * pixelScale).getSmallestIntegerContainer().getIntersection (opaqueBackground.getBounds());
    juce::Graphics::ScopedSaveState saved (g);
    // The clip is cut to the shown area before the transform is added, so the extra pixels from
    // rounding outward don't appear.
    g.reduceClipRegion (shown);
    // Undoes the display scale so that one image pixel lands on one screen pixel, which a plain
    // copy needs.
    g.addTransform (juce::AffineTransform::scale (1.0f / pixelScale));
    vantor4::glass::drawOpaqueImageAt (g, opaqueBackground.getClippedImage (source), source.getX(), source.getY());
}

void SpectrumCrossoverDisplay::renderBackground (float scale, juce::Image::PixelFormat targetFormat)
{
    // At least one pixel each way, since an image can't have a zero size.
    const int w = std::max (1, juce::roundToInt ((float)getWidth() * scale));
    const int h = std::max (1, juce::roundToInt ((float)getHeight() * scale));
    if (!background.isValid() || background.getWidth() != w || background.getHeight() != h)
    {
        // Let go first (the opaque backdrop may be this one) so its memory is taken again.
        opaqueBackground = {};
        background = {};
        background = backgroundMemory.image (juce::Image::ARGB, w, h);
    }

    const auto p = plot();
    const auto xovers = crossovers();
    const auto area = getLocalBounds().toFloat();
    // True when the scaled size is a whole number of pixels. A width of 601 at scale 1.5 is 901.5
    // and rounds to 902, so image and screen pixels wouldn't line up, and neither the row shortcut
    // nor the opaque copy is used.
    const bool wholePixels = (float)w == (float)getWidth() * scale && (float)h == (float)getHeight() * scale;

    const auto span = spectrum::bandSpan (xovers, selectedBand);
    const float centreX = 0.5f * (p.xOfFrequency (span.lowHz) + p.xOfFrequency (span.highHz));
    // The backdrop's glow sits over the selected band's centre, as a fraction of the width, and is
    // held off the edges. This is why the picture depends on the selection as well as on the
    // crossovers.
    const float glowX = juce::jlimit (0.08f, 0.92f, centreX / std::max (1.0f, area.getWidth()));
    const auto tint = MbLookAndFeel::panelTint (accent);
    vantor4::glass::BackdropStyle style{ 0.03f, 0.15f, 0.05f, 0.06f, 0.085f, 0.0f, 0.0f, glowX, 0.3f, 0.11f };

    // The vertical panel gradient and the backdrop's wash over it, as the
    // backdrop would blend it: over whole pixels each row is one colour.
    const juce::ColourGradient panel (theme::liftedTowardWhite (colour (theme::panelBase), 0.957f), 0.0f, 0.0f,
                                      colour (theme::panelBase), 0.0f, std::max (p.height, 1.0f), false);
    // Reads style.wash when called, so the rows must be painted before the wash is set to zero
    // below.
    const auto fillPanel = [&] (juce::Graphics& pg, bool withWash)
    {
        pg.setGradientFill (panel);
        vantor4::glass::fillLinearRect (pg, area);
        if (withWash)
        {
            pg.setColour (tint.withAlpha (1.0f * style.wash));
            pg.fillRect (area);
        }
    };
    if (wholePixels)
    {
        paintRowsOnce (background,
                       [&] (juce::Graphics& rows)
                       {
                           rows.addTransform (juce::AffineTransform::scale (scale));
                           fillPanel (rows, true);
                       });
        // The wash is already in the rows; leaving it in the style would make paintBackdrop()
        // apply it a second time.
        style.wash = 0.0f;
    }

    juce::Graphics g (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    // At fractional sizes only the gradient is filled here, and paintBackdrop() adds the wash
    // itself.
    if (!wholePixels)
        fillPanel (g, false);
    vantor4::glass::paintBackdrop (g, area, tint, style, 1.0f);

    for (int band = 0; band < 6; ++band)
    {
        const auto s = spectrum::bandSpan (xovers, band);
        const float x1 = p.xOfFrequency (s.lowHz), x2 = p.xOfFrequency (s.highHz);
        const float width = x2 - x1, centre = 0.5f * (x1 + x2);
        // Tied to the plot's height for narrow bands and to the span for wide ones. At a height of
        // 300, a band 100 wide gets 165 and one 200 wide gets 210.
        const float radius = std::max (0.55f * p.height, 1.05f * width);
        if (radius <= 0.0f)
            continue;

        const auto tone = theme::liftedTowardWhite (MbLookAndFeel::panelTint (theme::bandColour (band)).brighter (0.2f),
                                                    1.0f / (1.0f + glowLift[(size_t)band]));
        const float strength = glowStrength[(size_t)band];
        // A radial gradient centred on the plot's top edge, falling to zero alpha at the radius.
        // The stops that follow bend the fade so that it drops quickly and then tails off softly.
        juce::ColourGradient glow (tone.withAlpha (strength), centre, p.y0, tone.withAlpha (0.0f), centre + radius,
                                   p.y0, true);
        glow.addColour (0.35, tone.withAlpha (0.55f * strength));
        glow.addColour (0.7, tone.withAlpha (0.14f * strength));
        glow.addColour (0.85, tone.withAlpha (0.05f * strength));
        g.setGradientFill (glow);
        // Reaches 18% of the band's width past each side, hence 1.36 widths, so neighbouring glows
        // overlap instead of meeting at a hard edge. The height equals the radius, where the
        // gradient has faded out.
        vantor4::glass::fillRadialRect (g, juce::Rectangle<float> (x1 - 0.18f * width, p.y0, width * 1.36f, radius));
    }

    const auto gridFont = vantor4::glass::makeKernedFont (9.0f, 0.04f, false);
    for (const int level : gridLevels)
    {
        const float y = p.yOfLevel ((float)level);
        g.setColour (colour (theme::gridLine));
        g.fillRect (p.x0, y, p.width, 1.0f);
        g.setColour (colour (theme::statusGrey));
        // The number sits just above its line, in a box that ends 12 pixels short of the plot's
        // right side.
        drawText (g, juce::String (level), { p.x0 + p.width - 12.0f - 26.0f, y - 12.0f, 26.0f, 10.0f }, gridFont,
                  juce::Justification::centredRight);
    }

    g.setColour (colour (theme::statusGrey));
    for (int i = 0; i < 8; ++i)
        drawText (g, labelTexts[i], { p.xOfFrequency (labelFrequencies[i]) - 18.0f, p.height + 3.0f, 36.0f, 12.0f },
                  gridFont, juce::Justification::centred);

    // Vignette and grain go on last, so they cover the grid and labels as well.
    vantor4::glass::paintVignette (g, area, 0.14f);
    vantor4::glass::paintGrain (g, area, 0.008f);
    needsBackground = false;

    // Opaque at one image pixel per screen pixel, the backdrop is copied
    // rather than blended on each frame (the same pixels either way), kept in
    // the format of the image painted into (an ARGB one is the backdrop itself).
    opaqueBackground = {};
    // Kept only if every pixel is opaque, since a copy ignores what lies beneath. For an ARGB
    // target both handles share one image, which is why both are released before a resize.
    if (wholePixels && isOpaqueImage (background))
        opaqueBackground =
            targetFormat == juce::Image::ARGB ? background : background.convertedToFormat (juce::Image::RGB);
}

juce::Rectangle<int> SpectrumCrossoverDisplay::opaquelyCoveredArea() const
{
    // Reports an area only while the display is fading in. During that time paint() puts the
    // opaque panel colour under the backdrop, so what lies behind can't show through.
    if (opacity >= 0.996f || !isVisible() || getLocalBounds().isEmpty())
        return {};

    // Only whole pixels inside both the laid-out and the moved bounds: the
    // moved edges are antialiased.
    const auto t = getTransform();
    // Only a purely vertical shift is handled; scaling, rotation or any sideways movement reports
    // nothing.
    if (!t.isOnlyTranslation() || std::abs (t.getTranslationX()) > 0.0f)
        return {};
    const auto bounds = getBounds();
    const float top = (float)bounds.getY() + t.getTranslationY();
    // Takes the overlap of both positions, rounds inward and drops one more row at each end. With
    // y 100, height 50 and a shift of 2.4, the moved top is 102.4, so the result runs from row 104
    // up to 149.
    const int y0 = std::max (bounds.getY(), (int)std::ceil (top)) + 1;
    const int y1 = std::min (bounds.getBottom(), (int)std::floor (top + (float)bounds.getHeight())) - 1;
    if (y1 <= y0 || bounds.getWidth() <= 2)
        return {};
    return { bounds.getX() + 1, y0, bounds.getWidth() - 2, y1 - y0 };
}

void SpectrumCrossoverDisplay::paint (juce::Graphics& g)
{
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // A new scale makes the cached image the wrong size, so it is rebuilt. The outgoing picture is
    // dropped and the crossfade ended, as it belongs to the old scale.
    if (std::abs (scale - pixelScale) > 1e-4f)
    {
        pixelScale = scale;
        needsBackground = true;
        previousBackground = {};
        backgroundFade = 1.0f;
    }
    // Rendering waits until a paint needs it, so several changes between two frames cost one
    // render. It comes before any branch that reads the images.
    if (needsBackground && !getLocalBounds().isEmpty())
        renderBackground (pixelScale, vantor4::glass::softwareTargetFormat (g));
    // Parts hidden by others are cut from the clip before anything is drawn. This is limited to an
    // unmoved display at scale 1, where the integer rectangles match screen pixels exactly.
    if (coveredFromAbove != nullptr && !isTransformed() && pixelScale == 1.0f)
        for (const auto& covered : coveredFromAbove())
            g.excludeClipRegion (covered);

    const auto area = getLocalBounds().toFloat();
    if (!background.isValid())
    {
        g.fillAll (colour (theme::panelBase));
    }
    else if (opacity < 0.996f && opaqueBackground.isValid() && !(backgroundFade < 1.0f && previousBackground.isValid()))
    {
        // Fading in: the panel and the faded backdrop as one opaque picture.
        vantor4::glass::drawOpaqueImageOfMovedComponent (g, *this, opaqueBackground, pixelScale, opacity,
                                                         colour (theme::panelBase), movedScratch);
    }
    else
    {
        // A faded backdrop is translucent, so the solid panel colour goes beneath it.
        if (opacity < 0.996f)
            g.fillAll (colour (theme::panelBase));
        // While the reveal moves the display by a fraction of a pixel, the
        // backdrop is moved by rows rather than resampled.
        const bool moved = isTransformed() && std::abs (pixelScale - std::round (pixelScale)) < 1.0e-4f;
        // The row-wise route needs an image of exactly the current pixel size. Others, such as a
        // previous backdrop from before a resize, are stretched to fit.
        const auto draw = [this, &g, &area, moved] (const juce::Image& image, float alpha)
        {
            if (moved && image.getWidth() == juce::roundToInt ((float)getWidth() * pixelScale) &&
                image.getHeight() == juce::roundToInt ((float)getHeight() * pixelScale))
            {
                vantor4::glass::drawImageOfMovedComponent (g, *this, image, {}, pixelScale, alpha, movedScratch);
                return;
            }
            g.setOpacity (alpha);
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        };
        // Crossfade: the old backdrop is drawn at the full current opacity and the new one is
        // blended over it with an eased alpha, so the total doesn't dip halfway.
        if (backgroundFade < 1.0f && previousBackground.isValid())
        {
            draw (previousBackground, opacity);
            draw (background, vantor4::glass::easeMotion (backgroundFade) * opacity);
        }
        else if (opacity >= 1.0f && opaqueBackground.isValid())
        {
            // Copying is right only at full opacity. From 0.996 up to 1 the backdrop is still
            // blended in the branch below.
            copyOpaqueBackdrop (g);
        }
        else
        {
            draw (background, opacity);
        }
        // The opacity set for the images would otherwise carry over into later drawing.
        g.setOpacity (1.0f);
    }

    const auto p = plot();
    if (p.width <= 0.0f || p.height <= 0.0f)
        return;

    // Order matters here: the traces lie under the band bars and lettering, and the crossover
    // lines are drawn last so that nothing of a band covers them.
    paintSpectra (g, p);

    const auto xovers = crossovers();
    for (int band = 0; band < 6; ++band)
        paintBand (g, p, band, xovers);
    paintCrossovers (g, p, xovers);
}

void SpectrumCrossoverDisplay::paintSpectra (juce::Graphics& g, const spectrum::Plot& p)
{
    // The POST area and the lines straight into the pixels within the clip.
    using vantor4::glass::strokeRisingTrace;
    using Ends = vantor4::glass::PolylineStroke::Ends;
    // Both point lists are members that are refilled on each paint, and the strokes and the fill
    // below read from them.
    spectrumPoints (p, shownPre, prePoints);
    spectrumPoints (p, shownPost, postPoints);
    preLine.setPolyline (prePoints.data(), (int)prePoints.size());
    postLine.setPolyline (postPoints.data(), (int)postPoints.size());

    strokeRisingTrace (g, preLine, { { 1.0f, colour (theme::mutedText).withAlpha (0.32f) } }, Ends::butt);
    // Fills from the POST curve down to the plot's bottom, fading from the top colour at 30% of
    // the height to the fainter bottom colour.
    traces.fillBelow (
        g, getLocalBounds().toFloat(), { postPoints.data(), (int)postPoints.size() }, p.height,
        { fillTop.withAlpha (0.6f * opacity), fillBottom.withAlpha (0.2f * opacity), 0.3f * p.height, p.height });
    // The glow, then the line over it.
    strokeRisingTrace (g, postLine,
                       { { 4.0f, colour (theme::postLine).withAlpha (0.1f * opacity) },
                         { 1.2f, colour (theme::postLine).withAlpha (0.55f * opacity) } },
                       Ends::butt);
}

void SpectrumCrossoverDisplay::paintBand (juce::Graphics& g, const spectrum::Plot& p, int band,
                                          const std::array<float, 5>& xovers)
{
    using spectrum::Hit;
    const auto c = theme::bandColour (band);
    const auto span = spectrum::bandSpan (xovers, band);
    const float x1 = p.xOfFrequency (span.lowHz), x2 = p.xOfFrequency (span.highHz), xc = 0.5f * (x1 + x2);
    const bool on = bandOn (band);

    // Everything of the band lies in its span and the labels centred on it.
    const float left = std::min (x1, xc - 42.0f) - 4.0f, right = std::max (x2, xc + 42.0f) + 4.0f;
    // The 42 is half of the widest label box, 84, and the extra 4 matches the margin in
    // drawTextWithin(). A wider label needs a larger value here, or it could be skipped while
    // partly visible.
    if (!reaches (g, { left, 0.0f, right - left, p.height + 4.0f }))
        return;

    // The selected band gets no hover tint; its brighter name marks it instead.
    if (hover.index == band && hover.kind == Hit::band && band != selectedBand)
    {
        g.setColour (c.withAlpha (0.035f));
        g.fillRect (x1, p.y0, x2 - x1, p.height);
    }

    // Gain bar: a reduction hangs from the top, a lift rises from the bottom.
    const float gr = shownGain[(size_t)band];
    const float barHeight = spectrum::gainBarHeight (gr, p.height);
    // Bars thinner than three quarters of a pixel are left out along with their label, so a band
    // at rest shows nothing.
    if (barHeight > 0.75f)
    {
        const bool reduction = gr > 0.0f;
        // The anchored edge stays put and the free edge moves with the gain; p.height serves as
        // the bottom's y. With y0 at 0, height 300 and a 40-pixel bar, a reduction runs from 0 to
        // 40 and a lift from 300 to 260. The gradient is strongest at the free edge.
        const float anchored = reduction ? p.y0 : p.height;
        const float free = reduction ? p.y0 + barHeight : p.height - barHeight;
        g.setGradientFill (juce::ColourGradient (c.withAlpha (0.04f * opacity), 0.0f, anchored,
                                                 c.withAlpha (0.22f * opacity), 0.0f, free, false));
        // Within its own bounds: a gradient fill is otherwise cut to the
        // clip's rectangles through an edge table of all of them.
        const juce::Rectangle<float> bar (x1, std::min (anchored, free), x2 - x1, barHeight);
        within (g, bar, [&] { g.fillRect (bar); });
        // A wide faint line under a thin bright one gives the free edge a soft glow.
        g.setColour (c.withAlpha (0.2f * opacity));
        drawPlotLine (g, x1, free, x2, free, 4.5f);
        g.setColour (theme::liftedTowardWhite (c, 0.714f).withAlpha (0.95f * opacity));
        drawPlotLine (g, x1, free, x2, free, 1.2f);

        // A value is written only beyond 0.55 either way, so tiny movements don't make the label
        // flicker. The half-transparent plate behind it keeps the text readable over the traces,
        // and is wider for a lift than for a reduction.
        if (std::abs (gr) > 0.55f)
        {
            const float plate = reduction ? 38.0f : 80.0f, box = reduction ? 48.0f : 84.0f;
            g.setColour (colour (theme::panelBase).withAlpha (0.45f * opacity));
            const juce::Rectangle<float> plateBox (xc - plate / 2.0f, 43.5f, plate, 13.0f);
            within (g, plateBox.expanded (1.0f), [&] { g.fillRoundedRectangle (plateBox, 3.0f); });
            g.setColour (theme::liftedTowardWhite (c, 0.769f).withAlpha (0.92f * opacity));
            drawTextWithin (g, shownLabel[(size_t)band], { xc - box / 2.0f, 44.0f, box, 12.0f }, lettering.gain,
                            juce::Justification::centred);
        }
    }

    // Threshold line, bright while hovered or dragged.
    const bool hot =
        (hover.kind == Hit::threshold && hover.index == band) || (drag.kind == Hit::threshold && drag.index == band);
    const float threshold = raw (rawThreshold + band);
    const float y = p.yOfLevel (threshold);
    // Covers the line and the value above it, which starts 25 pixels higher, so both are skipped
    // together when out of the clip.
    if (reaches (g, { x1, y - 26.0f, x2 - x1, 30.0f }))
    {
        // Highlight wins over the on or off state; otherwise the line of a switched-off band is
        // drawn fainter.
        g.setColour (c.withAlpha (hot ? 0.95f : (on ? 0.55f : 0.25f)));
        // Stops 6 pixels short of each side so that it doesn't touch the crossover lines.
        drawPlotLine (g, x1 + 6.0f, y, x2 - 6.0f, y, hot ? 2.2f : 1.4f);
        if (hot)
        {
            g.setColour (colour (theme::brightText));
            drawTextWithin (g, juce::String (threshold, 1) + " dB", { xc - 32.0f, y - 18.0f - 7.0f, 64.0f, 14.0f },
                            lettering.value, juce::Justification::centred);
        }
    }

    g.setColour (band == selectedBand ? c.brighter (0.3f) : colour (theme::mutedText));
    drawTextWithin (g, lettering.bandNames[(size_t)band], { xc - 15.0f, 8.0f, 30.0f, 12.0f }, lettering.band,
                    juce::Justification::centred);

    // Solo and mute boxes.
    const auto chip =
        [&] (juce::Rectangle<float> box, bool engaged, juce::Colour onColour, Hit kind, const juce::String& text)
    {
        const bool hovered = hover.kind == kind && hover.index == band;
        within (g, box.expanded (1.0f),
                [&]
                {
                    if (engaged)
                    {
                        g.setColour (onColour);
                        g.fillRoundedRectangle (box, 3.0f);
                    }
                    else
                    {
                        g.setColour (colour (theme::surface).withAlpha (hovered ? 1.0f : 0.75f));
                        g.fillRoundedRectangle (box, 3.0f);
                        g.setColour (colour (theme::rule));
                        // Each box has its own outline object: solo takes the even slot and mute
                        // the odd one, so mute on band index 3 uses slot 7. Twelve slots are
                        // needed for six bands.
                        chipOutlines[(size_t)(2 * band + (kind == Hit::mute ? 1 : 0))].draw (g, box, 3.0f, 1.0f);
                    }
                });
        // Engaged boxes are filled with a strong colour, so their letter takes the panel colour
        // for contrast.
        g.setColour (engaged ? colour (theme::panelBase) : colour (hovered ? theme::brightText : theme::mutedText));
        drawTextWithin (g, text, box, lettering.chip, juce::Justification::centred);
    };
    // Solo lights up in the band's own colour and mute in a neutral grey, so the two states can be
    // told apart.
    chip (spectrum::soloBox (xc), raw (rawSolo + band) > 0.5f, c, Hit::solo, lettering.solo);
    chip (spectrum::muteBox (xc), raw (rawMute + band) > 0.5f, colour (theme::mutedText), Hit::mute, lettering.mute);

    if (!on)
    {
        g.setColour (colour (theme::statusGrey));
        drawTextWithin (g, lettering.off, { xc - 30.0f, 47.0f, 60.0f, 10.0f }, lettering.compOff,
                        juce::Justification::centred);
    }
}

void SpectrumCrossoverDisplay::paintCrossovers (juce::Graphics& g, const spectrum::Plot& p,
                                                const std::array<float, 5>& xovers)
{
    using spectrum::Hit;
    for (int i = 0; i < 5; ++i)
    {
        // The drag counts as well as the hover, so the line stays bright when the pointer runs
        // ahead of it, as in a fine drag or at the end of its range.
        const bool hot =
            (hover.kind == Hit::crossover && hover.index == i) || (drag.kind == Hit::crossover && drag.index == i);
        const float x = p.xOfFrequency (xovers[(size_t)i]);
        // 36 pixels to each side take in the 70-pixel label centred on the line, plus one to
        // spare.
        if (!reaches (g, { x - 36.0f, 0.0f, 72.0f, p.height + 2.0f }))
            continue;

        if (hot)
            g.setColour (colour (theme::hotAccent).withAlpha (0.9f));
        else
            g.setColour (colour (theme::rule).brighter (0.8f));
        drawPlotLine (g, x, p.y0, x, p.height, hot ? 1.8f : 1.1f);

        const float handle = hot ? 7.0f : 5.0f;
        g.setColour (colour (hot ? theme::hotAccentLight : theme::mutedText));
        // The handle is centred 8 pixels from the top. When hot it is 7 wide and ends at 11.5,
        // which leaves room for the frequency label starting at 15.
        const juce::Rectangle<float> dot (x - handle / 2.0f, 8.0f - handle / 2.0f, handle, handle);
        within (g, dot.expanded (1.0f), [&] { g.fillEllipse (dot); });

        if (hot)
        {
            g.setColour (colour (theme::brightText));
            drawTextWithin (g, spectrum::crossoverLabel (xovers[(size_t)i]), { x - 35.0f, 15.0f, 70.0f, 14.0f },
                            lettering.value, juce::Justification::centred);
        }
    }
}
} // namespace mbcui
