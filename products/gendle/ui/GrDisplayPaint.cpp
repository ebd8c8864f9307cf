#include "products/gendle/ui/GrDisplay.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/PiecewisePathFill.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/Motion.h"
#include "shared/ui/editor/RevealLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Everything still is rendered once into a layer at the display's pixel scale;
// each frame composites it and draws the histories, threshold line and meter.

namespace compui
{
namespace
{
constexpr juce::uint32 kBackground = 0xff0b0d11;
constexpr juce::uint32 kScale = 0xff79818c;
constexpr juce::uint32 kGridLine = 0xff1a1e25;
constexpr juce::uint32 kGridText = 0xff4e555f;

juce::Colour withAlphaTimes (juce::Colour c, float factor)
{
    return c.withAlpha (c.getFloatAlpha() * factor);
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
} // namespace

juce::Path GrDisplay::historyPath (const std::array<float, ringSize>& ring, const Levels& v,
                                   const std::function<float (float)>& toY) const
{
    const float w = (float)getWidth();
    const int n = v.count;
    const auto point = [&] (int k)
    {
        const int slot = ((v.writeIndex - n + k) % ringSize + ringSize) % ringSize;
        return juce::Point<float> (w - (float)(n - 1 - k) * w / (float)(historySize - 1), toY (ring[(size_t)slot]));
    };

    juce::Path path;
    path.startNewSubPath (point (0));
    for (int k = 2; k + 2 < n; k += 2)
    {
        const auto control = point (k);
        const auto next = point (std::min (n - 1, k + 2));
        path.quadraticTo (control, (control + next) * 0.5f);
    }
    path.lineTo (point (n - 1));
    return path;
}

void GrDisplay::renderStaticLayer (juce::Graphics& g, float w, float h)
{
    const float ls = layoutScale;
    g.fillAll (juce::Colour (kBackground));

    float hue = panelColour.getHue();
    vantor4::glass::BackdropStyle style;
    style.wash = 0.03f;
    style.glow = 0.15f;
    style.floorGlow = 0.05f;
    style.floorHueShift = hue > 0.04f && hue < 0.22f ? -0.06f : 0.06f;
    style.bottomGlow = 0.085f;
    style.glowX = 0.5f;
    style.glowY = 0.42f;
    style.coreGlow = 0.11f;
    // The opto yellow reads brighter than the other accents: its glows are held back.
    if (panelColour == juce::Colour (0xfff2c14e))
    {
        style.glow = 0.123f;
        style.bottomGlow = 0.0697f;
        style.coreGlow = 0.0902f;
    }
    vantor4::glass::paintBackdrop (g, { 0.0f, 0.0f, w, h }, panelColour, style, 1.0f);

    const float leftX = leftWell.isEmpty() ? 14.0f : leftWell.getRight() + 9.0f;
    const float rightEdge = rightWell.isEmpty() ? w - 14.0f : rightWell.getX() - 9.0f;
    const float boxW = 26.0f * ls, boxH = 12.0f * ls;
    g.setFont (vantor4::glass::makeKernedFont (8.925f * ls, 0.08f, false));

    const auto gridLine = [&] (float y, const juce::String& text)
    {
        g.setColour (juce::Colour (kGridLine));
        g.fillRect (0.0f, y - 0.5f, w, 1.0f);
        g.setColour (juce::Colour (kGridText));
        g.drawText (text, juce::Rectangle<float> (leftX, y - boxH / 2.0f, boxW, boxH), juce::Justification::centredLeft,
                    false);
        g.drawText (text, juce::Rectangle<float> (rightEdge - boxW, y - boxH / 2.0f, boxW, boxH),
                    juce::Justification::centredRight, false);
    };
    for (const int db : { 6, 12, 18, 24 })
        gridLine ((float)db * 0.36f * h / 24.0f, juce::String (db));
    const float floorLimit = (floorY > 0.0f ? floorY : h) - 8.0f;
    for (const int db : { -6, -12, -18 })
        if (levelToY ((float)db) < floorLimit)
            gridLine (levelToY ((float)db), juce::String (db));

    for (const auto& well : { leftWell, rightWell })
        if (!well.isEmpty())
        {
            g.setColour (juce::Colour (0x4c000000));
            g.fillRoundedRectangle (well, 5.0f);
            g.setColour (juce::Colour (0x8c272c35));
            g.drawRoundedRectangle (well.getX() + 0.5f, well.getY() + 0.5f, std::max (well.getWidth() - 1.0f, 0.0f),
                                    std::max (well.getHeight() - 1.0f, 0.0f), 5.0f, 1.0f);
        }

    g.setColour (juce::Colour (kGridText));
    g.setFont (vantor4::glass::makeKernedFont (8.61f * ls, 0.16f, false));
    g.drawText ("GR", juce::Rectangle<float> (leftX, 14.0f * ls, boxW, boxH), juce::Justification::left, false);
    g.drawText ("IN", juce::Rectangle<float> (leftX, h / 2.0f - 16.0f * ls, boxW, boxH), juce::Justification::left,
                false);

    vantor4::glass::paintVignette (g, { 0.0f, 0.0f, w, h }, 0.14f);
    vantor4::glass::paintGrain (g, { 0.0f, 0.0f, w, h }, 0.008f);
}

void GrDisplay::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float m = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // At a whole pixel scale the layer's fill covers every pixel: kept in the
    // target's format (ARGB or RGB, every pixel opaque), it is copied rather
    // than blended on each frame.
    const int iw = std::max (1, (int)std::ceil (w * m)), ih = std::max (1, (int)std::ceil (h * m));
    const bool whole = (float)iw == w * m && (float)ih == h * m;
    const auto format =
        whole && vantor4::glass::softwareTargetFormat (g) != juce::Image::ARGB ? juce::Image::RGB : juce::Image::ARGB;
    const bool opaqueLayer = whole;
    if ((layerDirty || m != layerScale || (currentLayer.isValid() && currentLayer.getFormat() != format)) && w > 0.0f &&
        h > 0.0f)
    {
        const bool sameScale = m == layerScale;
        layerScale = m;
        if (crossFadeRequested && currentLayer.isValid() && sameScale)
        {
            previousLayer = currentLayer.createCopy();
            layerFade = 0.0f;
        }
        else
        {
            previousLayer = {};
            layerFade = 1.0f;
        }
        if (!currentLayer.isValid() || currentLayer.getWidth() != iw || currentLayer.getHeight() != ih ||
            currentLayer.getFormat() != format)
            currentLayer = juce::Image (format, iw, ih, true);
        juce::Graphics lg (currentLayer);
        lg.addTransform (juce::AffineTransform::scale (m));
        renderStaticLayer (lg, w, h);
        layerDirty = false;
        crossFadeRequested = false;
    }

    const auto main = bypassed ? juce::Colour (0xff6a7078) : accent;
    const auto light = bypassed ? juce::Colour (0xff868c94) : lightAccent;
    const float e = (bypassed ? 0.3f : 1.0f) * emphasis;
    const float big = emphasis;

    const bool oneLayer = !(layerFade < 1.0f && previousLayer.isValid());
    if (currentLayer.isValid() && opaqueLayer && oneLayer && e > 0.004f && emphasis < 0.999f)
    {
        // Fading in (all of it repaints): the background and the layer as one
        // opaque picture.
        vantor4::glass::drawOpaqueImageOfMovedComponent (g, *this, currentLayer, layerScale, e,
                                                         juce::Colour (kBackground), movedScratch);
    }
    else
    {
        if (!currentLayer.isValid() || e < 0.999f)
            g.fillAll (juce::Colour (kBackground));
        if (currentLayer.isValid() && e > 0.004f && isTransformed())
        {
            // Moved by the reveal: by rows, not resampled.
            if (!oneLayer)
                vantor4::glass::drawImageOfMovedComponent (g, *this, previousLayer, {}, layerScale, e, movedScratch);
            vantor4::glass::drawImageOfMovedComponent (g, *this, currentLayer, {}, layerScale,
                                                       oneLayer ? e : vantor4::glass::easeMotion (layerFade) * e,
                                                       movedScratch);
        }
        else if (currentLayer.isValid() && e > 0.004f)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (1.0f / layerScale));
            if (layerFade < 1.0f && previousLayer.isValid())
            {
                g.setOpacity (e);
                g.drawImageAt (previousLayer, 0, 0);
                g.setOpacity (vantor4::glass::easeMotion (layerFade) * e);
                g.drawImageAt (currentLayer, 0, 0);
            }
            else if (opaqueLayer && e >= 1.0f)
            {
                g.setOpacity (1.0f);
                vantor4::glass::drawOpaqueImageAt (g, currentLayer, 0, 0);
            }
            else
            {
                g.setOpacity (e);
                g.drawImageAt (currentLayer, 0, 0);
            }
        }
    }

    const auto levels = drawnLevels();
    if (levels.count >= 3)
        paintHistories (g, levels, main, light, big);
    paintMeter (g, levels, main, light, big);
}

void GrDisplay::paintHistories (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The shapes once (what strokePath builds on each call), then filled
    // within each of the clip's rectangles on its own: a frame's strips lie
    // far apart, and one fill would rasterise every row between them.
    const auto input = historyPath (inputHistory, v, [this] (float db) { return levelToY (db); });
    auto inputFill = input;
    inputFill.lineTo (w, h);
    inputFill.lineTo (w - (float)(v.count - 1) * w / (float)(historySize - 1), h);
    inputFill.closeSubPath();
    std::array<juce::Path, 2> inputStrokes;
    std::array<float, 2> inputAlphas;
    {
        size_t i = 0;
        for (const auto& [width, alpha] : { std::pair<float, float>{ 4.0f, 0.1f }, { 1.2f, 0.45f } })
        {
            juce::PathStrokeType (width, juce::PathStrokeType::curved)
                .createStrokedPath (inputStrokes[i], input, {}, pixelScale);
            inputAlphas[i++] = alpha;
        }
    }

    const auto toDepth = [h] (float db) { return juce::jlimit (0.0f, 24.0f, db) * 0.36f * h / 24.0f; };
    const auto reduction = historyPath (reductionHistory, v, toDepth);
    auto reductionFill = reduction;
    reductionFill.lineTo (w, 0.0f);
    reductionFill.lineTo (w - (float)(v.count - 1) * w / (float)(historySize - 1), 0.0f);
    reductionFill.closeSubPath();
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    std::array<juce::Path, 3> reductionStrokes;
    juce::PathStrokeType (2.0f, joint, juce::PathStrokeType::butt)
        .createStrokedPath (reductionStrokes[0], reduction, juce::AffineTransform::translation (0.0f, 2.4f),
                            pixelScale);
    juce::PathStrokeType (5.0f, joint, juce::PathStrokeType::butt)
        .createStrokedPath (reductionStrokes[1], reduction, {}, pixelScale);
    juce::PathStrokeType (1.3f, joint, juce::PathStrokeType::butt)
        .createStrokedPath (reductionStrokes[2], reduction, {}, pixelScale);

    const auto pieces = vantor4::glass::clipRectangles (g);
    const auto columnsWithin = [&pieces] (juce::Rectangle<int> rows)
    {
        juce::Rectangle<int> reach;
        for (const auto& piece : pieces)
            if (const auto part = piece.getIntersection (rows); !part.isEmpty())
                reach = reach.isEmpty() ? part : reach.getUnion (part);
        return reach.getHorizontalRange();
    };
    const auto allColumns = pieces.getBounds().getHorizontalRange();
    const auto bands = rowBands (pieces);
    for (const auto& band : bands)
    {
        juce::Graphics::ScopedSaveState inBand (g);
        if (bands.getNumRectangles() > 1)
            g.reduceClipRegion (band);

        // Input level in the lower half.
        float hh, ss, bb;
        main.getHSB (hh, ss, bb);
        juce::ColourGradient fill (juce::Colour (0x6b32475f), 0.0f, h / 2.0f,
                                   juce::Colour (hh, ss, std::min (1.0f, bb * 1.35f), 0.06f * e), 0.0f, h, false);
        fill.addColour (0.8, juce::Colour (0x26141c28));
        const juce::Colour strokeColour (0xff86d4f2);

        const auto drawInput = [&] (bool band, float bandTop, float floorLine, juce::Range<int> columns)
        {
            if (band)
            {
                const auto fillTop =
                    fill.getColourAtPosition (juce::jlimit (0.0, 1.0, (double)((bandTop - h / 2.0f) / (h / 2.0f))));
                g.setGradientFill (
                    juce::ColourGradient (fillTop, 0.0f, bandTop, fillTop.withAlpha (0.0f), 0.0f, floorLine, false));
            }
            else
                g.setGradientFill (fill);
            vantor4::glass::fillPathAcross (g, inputFill, columns);
            for (size_t i = 0; i < inputStrokes.size(); ++i)
            {
                const auto c = strokeColour.withAlpha (inputAlphas[i] * e);
                if (band)
                    g.setGradientFill (
                        juce::ColourGradient (c, 0.0f, bandTop, c.withAlpha (0.0f), 0.0f, floorLine, false));
                else
                    g.setColour (c);
                vantor4::glass::fillPathAcross (g, inputStrokes[i], columns);
            }
        };

        if (floorY > 0.0f)
        {
            const float floorLine = std::round (floorY);
            const float bandTop = std::round (floorY - 18.0f * std::max (layoutScale, 0.5f));
            const auto above = juce::Rectangle<float> (0.0f, 0.0f, w, bandTop).toNearestInt();
            const auto inBand = juce::Rectangle<float> (0.0f, bandTop, w, floorLine - bandTop).toNearestInt();
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (above);
                drawInput (false, bandTop, floorLine, columnsWithin (above));
            }
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (inBand);
            drawInput (true, bandTop, floorLine, columnsWithin (inBand));
        }
        else
            drawInput (false, 0.0f, 0.0f, allColumns);

        if (isThresholdShown())
        {
            const float d = hover || dragging ? 1.6f : 1.0f;
            const float y = thresholdY();
            g.setColour (main.withAlpha (std::min (0.3f * d, 1.0f) * e));
            g.fillRect (0.0f, std::floor (y), w, 1.0f);
            const float ls = layoutScale;
            const float right = rightWell.isEmpty() ? w - 14.0f : rightWell.getX() - 9.0f;
            const juce::Rectangle<float> label (right - 34.0f * ls, y - 13.0f * ls, 34.0f * ls, 11.0f * ls);
            // Text only where the clip reaches: laying out clipped glyphs costs as much as drawing them.
            if (g.clipRegionIntersects (label.expanded (4.0f).getSmallestIntegerContainer()))
            {
                g.setColour (main.withAlpha (std::min (0.75f * d, 1.0f) * e));
                g.setFont (vantor4::glass::makeKernedFont (8.4f * ls, 0.14f, false));
                g.drawText ("THR", label, juce::Justification::centredRight, false);
            }
        }

        // Gain reduction hanging from the top.
        const float depth = std::max (26.0f, toDepth (v.peakHold));
        juce::ColourGradient curtain (main.withAlpha (0.0f), 0.0f, 0.0f, light.withAlpha (0.32f * e), 0.0f, depth,
                                      false);
        curtain.addColour (0.45, main.withAlpha (0.02f * e));
        curtain.addColour (juce::jlimit (0.5, 0.97, (double)((depth - 20.0f) / depth)), main.withAlpha (0.12f * e));
        g.setGradientFill (curtain);
        vantor4::glass::fillPathAcross (g, reductionFill, allColumns);
        g.setColour (light.withAlpha (0.5f * e));
        vantor4::glass::fillPathAcross (g, reductionStrokes[0], allColumns);
        g.setColour (main.withAlpha (0.2f * e));
        vantor4::glass::fillPathAcross (g, reductionStrokes[1], allColumns);
        g.setColour (light.withAlpha (0.85f * e));
        vantor4::glass::fillPathAcross (g, reductionStrokes[2], allColumns);
    }
}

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

void GrDisplay::paintWell (juce::Graphics& g, juce::Point<float> centre, float r)
{
    const auto fillWell = [centre, r] (juce::Graphics& target)
    {
        juce::ColourGradient well (juce::Colour (0xed0b0d11), centre, juce::Colours::transparentBlack,
                                   centre.translated (1.42f * r, 0.0f), true);
        well.addColour (0.55, juce::Colour (0x4c0b0d11));
        target.setGradientFill (well);
        target.fillEllipse (juce::Rectangle<float> (2.84f * r, 2.84f * r).withCentre (centre));
    };
    // The radial shade is the costliest fill of a frame and never changes
    // between resizes: at one image pixel per screen pixel it is drawn once
    // into an image and blended from there (the same premultiplied blend).
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        fillWell (g);
        return;
    }
    const auto area = juce::Rectangle<float> (2.84f * r, 2.84f * r)
                          .withCentre (centre)
                          .getSmallestIntegerContainer()
                          .getIntersection (getLocalBounds());
    if (area.isEmpty())
        return;
    if (wellImage.isNull() || wellArea != area)
    {
        wellArea = area;
        wellImage = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics wg (wellImage);
            wg.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()));
            fillWell (wg);
        }
        wellLit = litParts (wellImage, 8);
    }
    if (isTransformed())
    {
        vantor4::glass::drawImageOfMovedComponent (g, *this, wellImage, wellArea.getPosition().toFloat(), 1.0f, 1.0f,
                                                   movedScratch);
        return;
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f); // an image takes the current colour's alpha
    vantor4::glass::blendLayerAt (g, wellImage, wellArea.getX(), wellArea.getY(), wellLit);
}

void GrDisplay::paintMeter (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e)
{
    const float r = meterRadius, cx = meterX, cy = meterY;
    const float ls = layoutScale;
    if (r <= 0.0f)
        return;

    const juce::Point<float> wellCentre (cx, cy - 0.3f * r);
    paintWell (g, wellCentre, r);

    const auto at = [cx, cy] (float angle, float distance)
    { return juce::Point<float> (cx + std::sin (angle) * distance, cy - std::cos (angle) * distance); };
    const float needleA = needleAngle (v.needle);
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The meter's shapes filled one clip rectangle at a time, those they
    // reach: a frame's clip is many far-apart strips, and one fill would clip
    // its whole table against all of them.
    const auto pieces = vantor4::glass::clipRectangles (g);
    const auto allColumns = pieces.getBounds().getHorizontalRange();
    const auto bands = rowBands (pieces);
    const auto fill = [&] (const juce::Path& path)
    {
        if (bands.getNumRectangles() <= 1)
        {
            g.fillPath (path);
            return;
        }
        const auto reach = path.getBounds().getSmallestIntegerContainer().expanded (1);
        for (const auto& band : bands)
            if (band.intersects (reach))
            {
                juce::Graphics::ScopedSaveState inBand (g);
                g.reduceClipRegion (band);
                vantor4::glass::fillPathAcross (g, path, allColumns);
            }
    };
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
        scaleStrokesScale = pixelScale;
        size_t i = 0;
        for (const auto& [path, width] :
             { std::pair<const juce::Path*, float>{ &scaleArc, 1.6f }, { &majorTicks, 1.2f }, { &minorTicks, 1.0f } })
        {
            scaleStrokes[i].clear();
            juce::PathStrokeType (width).createStrokedPath (scaleStrokes[i++], *path, {}, pixelScale);
        }
    }
    g.setColour (juce::Colour (kScale));
    fill (scaleStrokes[0]);
    g.setColour (juce::Colour (0xe679818c));
    fill (scaleStrokes[1]);
    g.setColour (juce::Colour (0xe64e555f));
    fill (scaleStrokes[2]);

    g.setColour (juce::Colour (kScale));
    g.setFont (vantor4::glass::makeKernedFont (10.5f * ls, 0.06f, false));
    for (const int db : { 0, 3, 6, 12, 24 })
        g.drawText (juce::String (db),
                    juce::Rectangle<float> (24.0f, 13.0f)
                        .withCentre (at (needleAngle ((float)db), r + 13.0f * std::max (ls, 1.0f))),
                    juce::Justification::centred, false);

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
        ring.setUsingNonZeroWinding (false);
        fill (ring);
    }

    const float s = std::max (ls, 0.05f);
    const auto valueFont = vantor4::glass::makeFont (52.0f * s, false);
    const auto unitFont = vantor4::glass::makeKernedFont (12.0f * s, 0.1f, true);
    const auto value = readoutText (v.needle);
    const float vw = valueFont.getStringWidthFloat (value), uw = unitFont.getStringWidthFloat ("DB");
    const auto box = juce::Rectangle<float> (300.0f * ls, 56.0f * ls).withCentre (wellCentre);
    const float left = box.getCentreX() - (vw + 5.0f * s + uw) / 2.0f;
    const float baseline = box.getCentreY() + valueFont.getAscent() / 2.0f - valueFont.getDescent() / 2.0f;
    g.setColour (juce::Colour (0xfff2f5f8));
    g.setFont (valueFont);
    g.drawSingleLineText (value, (int)std::round (left), (int)std::round (baseline));
    g.setColour (juce::Colour (kScale));
    g.setFont (unitFont);
    g.drawSingleLineText ("DB", (int)std::round (left + vw + 5.0f * s), (int)std::round (baseline));

    g.setFont (vantor4::glass::makeKernedFont (12.0f * ls, 0.12f, true));
    g.drawText (bypassed ? "BYPASSED" : "GAIN REDUCTION",
                juce::Rectangle<float> (300.0f * ls, 14.0f * ls).withCentre ({ cx, box.getBottom() + 5.0f * ls }),
                juce::Justification::centred, false);
}
} // namespace compui
