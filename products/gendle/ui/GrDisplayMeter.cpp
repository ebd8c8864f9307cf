/*
 * Draws the dial that sits over the histories, from its radial shade to its text. paintMeter sets
 * the order: paintWell lays the shade, then come the value arc, scale, peak tick, needle, readout
 * and title, each over the ones before. The shade lives in wellImage, which keepWell redraws when
 * its area changes, and litParts notes where it has pixels so that blending skips the rest.
 * paintWell also reads dialCopied, which must already hold what the current paint copied with the
 * shade in it. The scale's strokes and the text's bounds are held between frames and worked out
 * again when their keys change.
 */
#include "products/gendle/ui/GrDisplay.h"
#include "products/gendle/ui/GrDisplayFills.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/PiecewisePathFill.h"
#include "shared/ui/editor/RevealLayer.h"

#include <algorithm>
#include <cmath>

// The needle meter over the display: its shade, value arc, scale, needle and readout.

namespace compui
{
namespace
{
constexpr juce::uint32 kScale = 0xff79818c;

juce::Colour withAlphaTimes (juce::Colour c, float factor)
{
    return c.withAlpha (c.getFloatAlpha() * factor);
}
} // namespace

// Splits the image into strips of rowsPerPart rows and gives each strip one rectangle from its
// leftmost to its rightmost pixel that is not all zero. An image 20 rows high with 8 rows a part
// is cut at rows 0, 8 and 16, the last strip being 4 rows high. The byte test reads four bytes a
// pixel, so another format returns its whole bounds instead.
juce::RectangleList<int> GrDisplay::litParts (const juce::Image& image, int rowsPerPart)
{
    juce::RectangleList<int> parts;
    if (!image.isValid() || image.getFormat() != juce::Image::ARGB)
        return juce::RectangleList<int> (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();
    const auto clear = [&pixels] (int x, int y)
    {
        const auto* p = pixels.getPixelPointer (x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
    };
    for (int top = 0; top < h; top += rowsPerPart)
    {
        const int bottom = std::min (h, top + std::max (1, rowsPerPart));
        int from = w, to = 0;
        for (int y = top; y < bottom; ++y)
        {
            // Scans inwards from both ends. In a blank row a runs up to w, the second loop never
            // starts, and the strip's from and to stay as they were.
            int a = 0, b = w;
            while (a < b && clear (a, y))
                ++a;
            while (b > a && clear (b - 1, y))
                --b;
            if (a < b)
            {
                from = std::min (from, a);
                to = std::max (to, b);
            }
        }
        if (from < to)
            parts.addWithoutMerging ({ from, top, to - from, bottom - top });
    }
    return parts;
}

// The rows are relative to a baseline at 0, with negative values above it; the caller shifts them
// to where the text stands.
juce::Range<float> GrDisplay::inkRows (const juce::Font& font, const juce::String& glyphs)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, glyphs, 0.0f, 0.0f);
    juce::Path outlines;
    arrangement.createPath (outlines);
    // Antialiasing reaches a pixel past an outline, and hinting moves a small font's by less.
    const auto rows = outlines.getBounds().getVerticalRange();
    return { rows.getStart() - 2.0f, rows.getEnd() + 2.0f };
}

juce::Rectangle<int> GrDisplay::textInk (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                                         juce::Justification justification)
{
    // The glyphs as drawText lays them out.
    juce::GlyphArrangement arrangement;
    arrangement.addCurtailedLineOfText (font, text, 0.0f, 0.0f, box.getWidth(), false);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                               justification);
    juce::Path outlines;
    arrangement.createPath (outlines);
    return outlines.getBounds().getSmallestIntegerContainer().expanded (2);
}

// Returns false when the well has no pixel inside the display. Otherwise wellImage and wellLit are
// current for wellArea afterwards, redrawn only when that area differs from the last.
bool GrDisplay::keepWell (juce::Point<float> centre, float r)
{
    const auto area =
        displayfills::wellBounds (centre, r).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (area.isEmpty())
        return false;
    if (wellImage.isNull() || wellArea != area)
    {
        wellArea = area;
        wellImage = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics wg (wellImage);
            wg.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()));
            displayfills::fillWell (wg, centre, r);
        }
        wellLit = litParts (wellImage, 8);
        // keptDial was composed from the old shade, so it goes too and keptDialParts builds it
        // again.
        keptDial = {};
    }
    return true;
}

// Leaves out the parts listed in dialCopied, so paint has to settle that list first: blending the
// shade over them here would apply it twice.
void GrDisplay::paintWell (juce::Graphics& g, juce::Point<float> centre, float r)
{
    // The radial shade is the costliest fill of a frame and never changes
    // between resizes: at one image pixel per screen pixel it is drawn once
    // into an image and blended from there (the same premultiplied blend).
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        displayfills::fillWell (g, centre, r);
        return;
    }
    if (!keepWell (centre, r))
        return;
    if (isTransformed())
    {
        vantor4::glass::drawImageOfMovedComponent (g, *this, wellImage, wellArea.getPosition().toFloat(), 1.0f, 1.0f,
                                                   movedScratch);
        return;
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f); // an image takes the current colour's alpha
    if (dialCopied.isEmpty())
    {
        vantor4::glass::blendLayerAt (g, wellImage, wellArea.getX(), wellArea.getY(), wellLit);
        return;
    }
    // Not again where the kept dial already shows it.
    auto copied = dialCopied;
    // dialCopied is in display coordinates and wellLit in the image's: with the well at (40, 30),
    // a copied part at (50, 35) becomes (10, 5) before the subtraction.
    copied.offsetAll (-wellArea.getPosition());
    auto parts = wellLit;
    parts.subtract (copied);
    vantor4::glass::blendLayerAt (g, wellImage, wellArea.getX(), wellArea.getY(), parts);
}

void GrDisplay::paintMeter (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e)
{
    const float r = meterRadius, cx = meterX, cy = meterY;
    const float ls = layoutScale;
    if (r <= 0.0f)
        return;

    const juce::Point<float> wellCentre (cx, cy - 0.3f * r);
    paintWell (g, wellCentre, r);

    // Angles run clockwise from straight up, as addCentredArc takes them: 0 gives a point above
    // the centre and a quarter turn one to its right.
    const auto at = [cx, cy] (float angle, float distance)
    { return juce::Point<float> (cx + std::sin (angle) * distance, cy - std::cos (angle) * distance); };
    const float needleA = needleAngle (v.needle);
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The meter's shapes filled one band of the clip's rows at a time, those
    // they reach, each over the rows of the band the shape spans: a frame's
    // clip is many far-apart strips, and one fill would rasterise every row
    // between them and clip its table against them all.
    const auto pieces = vantor4::glass::clipRectangles (g);
    const auto allColumns = pieces.getBounds().getHorizontalRange();
    const auto bands = displayfills::rowBands (pieces);
    const auto fillKept = [&] (const juce::Path& path, displayfills::KeptShape* kept)
    {
        const auto fillOne = [&]
        {
            if (kept != nullptr)
                kept->fill (g, path, allColumns);
            else
                displayfills::fillAcrossItsRows (g, path, allColumns);
        };
        if (bands.getNumRectangles() <= 1)
        {
            fillOne();
            return;
        }
        // A band is as wide as the whole clip; only its own pieces can take the shape's pixels.
        const auto reach = path.getBounds().getSmallestIntegerContainer().expanded (1);
        // Tests the clip's own pieces, since a band may cross the shape's columns in a gap between
        // two of them; such a band would cost a table and draw nothing.
        const auto reachedWithin = [&pieces, &reach] (juce::Rectangle<int> band)
        {
            for (const auto& piece : pieces)
                if (piece.getIntersection (band).intersects (reach))
                    return true;
            return false;
        };
        for (const auto& band : bands)
            if (reachedWithin (band))
            {
                juce::Graphics::ScopedSaveState inBand (g);
                g.reduceClipRegion (band);
                fillOne();
            }
    };
    const auto fill = [&] (const juce::Path& path) { fillKept (path, nullptr); };
    const auto stroke = [&] (const juce::Path& path, float width)
    {
        juce::Path stroked;
        juce::PathStrokeType (width).createStrokedPath (stroked, path, {}, pixelScale);
        fill (stroked);
    };
    const auto line = [&] (juce::Line<float> l, float width)
    {
        juce::Path p;
        p.addLineSegment (l, width);
        fill (p);
    };

    // The power curve puts the cut-off at about 0.003 dB: 0.00325 / 24 to the power 0.62 is close
    // to 0.004. At rest no arc is drawn.
    if (std::pow (juce::jlimit (0.0f, 1.0f, v.needle / 24.0f), 0.62f) > 0.004f && r > 1.0f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, r, r, 0.0f, -1.15f, needleA, true);
        g.setColour (main.withAlpha (0.14f * e));
        stroke (arc, 8.0f);
        g.setGradientFill (juce::ColourGradient (withAlphaTimes (main, e), cx - r, cy + r, withAlphaTimes (light, e),
                                                 cx + r, cy - r, false));
        stroke (arc, 3.0f);
    }

    // The scale's strokes change only with the size and the pixel scale.
    if (scaleStrokesScale != pixelScale)
    {
        // The pixel scale is the only key here: a change to scaleArc or the tick paths shows up
        // once scaleStrokesScale has been put out of step as well.
        scaleStrokesScale = pixelScale;
        size_t i = 0;
        for (const auto& [path, width] :
             { std::pair<const juce::Path*, float>{ &scaleArc, 1.6f }, { &majorTicks, 1.2f }, { &minorTicks, 1.0f } })
        {
            // i moves on inside the createStrokedPath call, so the clear and the reset come before
            // it and still name the same slot. The reset is needed because a KeptShape relies on
            // its owner to tell it that the path changed.
            scaleStrokes[i].clear();
            keptScale[i].reset();
            juce::PathStrokeType (width).createStrokedPath (scaleStrokes[i++], *path, {}, pixelScale);
        }
    }
    g.setColour (juce::Colour (kScale));
    fillKept (scaleStrokes[0], &keptScale[0]);
    g.setColour (juce::Colour (0xe679818c));
    fillKept (scaleStrokes[1], &keptScale[1]);
    g.setColour (juce::Colour (0xe64e555f));
    fillKept (scaleStrokes[2], &keptScale[2]);

    // Text only where the clip reaches its glyphs: laying out clipped glyphs
    // costs as much as drawing them.
    const auto drawLabel = [this, &g] (size_t i, const juce::String& text, juce::Rectangle<float> box)
    {
        // One slot per label, keyed by text, box and font height. The typeface and kerning are not
        // part of the key, so each slot has to stay with one font style, and the caller sets g's
        // font first.
        auto& kept = labelInks[i];
        const float fontHeight = g.getCurrentFont().getHeight();
        if (kept.text != text || kept.box != box || kept.fontHeight != fontHeight)
            kept = { text, box, fontHeight, textInk (g.getCurrentFont(), text, box, juce::Justification::centred) };
        if (g.clipRegionIntersects (kept.ink))
            g.drawText (text, box, juce::Justification::centred, false);
    };
    g.setColour (juce::Colour (kScale));
    g.setFont (vantor4::glass::makeKernedFont (10.5f * ls, 0.06f, false));
    // Slots 0 to 4 go to the scale's numbers in this order; the count ends at 5, which the title
    // takes at the end.
    size_t label = 0;
    for (const int db : { 0, 3, 6, 12, 24 })
        drawLabel (label++, juce::String (db),
                   juce::Rectangle<float> (24.0f, 13.0f)
                       .withCentre (at (needleAngle ((float)db), r + 13.0f * std::max (ls, 1.0f))));

    if (v.peakHold > 0.05f)
    {
        const float a = needleAngle (v.peakHold);
        g.setColour (light.withAlpha (0.9f * e));
        line (juce::Line<float> (at (a, r + 2.0f), at (a, r - 8.0f)), 2.0f);
    }

    const juce::Line<float> needleLine (at (needleA, 0.55f * r), at (needleA, r - 2.0f));
    g.setColour (main.withAlpha (0.26f * e));
    line (needleLine, 7.0f);
    g.setColour (withAlphaTimes (main, e));
    line (needleLine, 2.2f);
    const auto tip = needleLine.getEnd();
    g.setColour (withAlphaTimes (light, e));
    {
        juce::Path dot;
        dot.addEllipse (juce::Rectangle<float> (4.4f, 4.4f).withCentre (tip));
        fill (dot);
    }
    g.setColour (light.withAlpha (0.28f * e));
    {
        // drawEllipse's ring for a circle: two circles filled even-odd.
        const auto ringArea = juce::Rectangle<float> (11.0f, 11.0f).withCentre (tip);
        juce::Path ring;
        ring.addEllipse (ringArea.expanded (0.5f));
        ring.addEllipse (ringArea.reduced (0.5f));
        // Both ellipses wind the same way, so non-zero winding would fill the whole disc. Even-odd
        // leaves the inner one, 10 across, as a hole in the outer one, 12 across: a ring 1 wide.
        ring.setUsingNonZeroWinding (false);
        fill (ring);
    }

    const float s = std::max (ls, 0.05f);
    const auto valueFont = vantor4::glass::makeFont (52.0f * s, false);
    const auto unitFont = vantor4::glass::makeKernedFont (12.0f * s, 0.1f, true);
    const auto value = readoutOf (v.needle);
    const float vw = valueFont.getStringWidthFloat (value), uw = unitFont.getStringWidthFloat ("DB");
    const auto box = juce::Rectangle<float> (300.0f * ls, 56.0f * ls).withCentre (wellCentre);
    const float left = box.getCentreX() - (vw + 5.0f * s + uw) / 2.0f;
    // Centres the span from ascent to descent: with an ascent of 40 and a descent of 12 the
    // baseline is 14 below the centre, so the text reaches 26 either way.
    const float baseline = box.getCentreY() + valueFont.getAscent() / 2.0f - valueFont.getDescent() / 2.0f;
    const auto readout = juce::Rectangle<float>::leftTopRightBottom (
        left, baseline - valueFont.getHeight(), left + vw + 5.0f * s + uw, baseline + valueFont.getHeight());
    // Its glyphs mark only their own rows: a clip across the readout's box
    // but above or below them (the needle, the input's history) leaves it be.
    if (readoutInkHeights != std::make_pair (valueFont.getHeight(), unitFont.getHeight()))
    {
        readoutInkHeights = { valueFont.getHeight(), unitFont.getHeight() };
        // These characters stand for whatever readoutOf returns: one that reaches higher or lower
        // than them would have to be added here, or the clip test could miss its rows.
        readoutInk = inkRows (valueFont, "-.0123456789").getUnionWith (inkRows (unitFont, "DB"));
    }
    // Rounded as in the drawSingleLineText calls below, which place the text on a whole row.
    const auto inkRange = readoutInk + std::round (baseline);
    const auto ink =
        readout.expanded (valueFont.getHeight(), 0.0f).withTop (inkRange.getStart()).withBottom (inkRange.getEnd());
    if (g.clipRegionIntersects (ink.getSmallestIntegerContainer()))
    {
        g.setColour (juce::Colour (0xfff2f5f8));
        g.setFont (valueFont);
        g.drawSingleLineText (value, (int)std::round (left), (int)std::round (baseline));
        g.setColour (juce::Colour (kScale));
        g.setFont (unitFont);
        g.drawSingleLineText ("DB", (int)std::round (left + vw + 5.0f * s), (int)std::round (baseline));
    }

    g.setColour (juce::Colour (kScale));
    g.setFont (vantor4::glass::makeKernedFont (12.0f * ls, 0.12f, true));
    const auto title =
        juce::Rectangle<float> (300.0f * ls, 14.0f * ls).withCentre ({ cx, box.getBottom() + 5.0f * ls });
    drawLabel (label, bypassed ? "BYPASSED" : "GAIN REDUCTION", title);
}
} // namespace compui
