/*
 * Composites the still picture and the moving histories, then hands over to the meter. paint
 * renders the background, grid and labels into currentLayer only when the layer is dirty or its
 * scale or format has changed, and otherwise copies or blends the one it has. makeHistoryShapes
 * must run before the layer is drawn, because keptDialParts asks historyRows which rows the shapes
 * leave free for the ready-made dial. What was copied from that dial is left in dialCopied for
 * paintMeter, so the shade is not laid twice. paintHistories then fills the same shapes band by
 * band.
 */
#include "products/gendle/ui/GrDisplay.h"
#include "products/gendle/ui/GrDisplayFills.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/PiecewisePathFill.h"
#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/Motion.h"
#include "shared/ui/editor/RevealLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// Everything still is rendered once into a layer at the display's pixel scale;
// each frame composites it and draws the histories, threshold line and meter.

namespace compui
{
namespace
{
constexpr juce::uint32 kBackground = 0xff0b0d11;
constexpr juce::uint32 kGridLine = 0xff1a1e25;
constexpr juce::uint32 kGridText = 0xff4e555f;

// How far the curtain hangs for a reduction.
float reductionDepth (float db, float h)
{
    // 24 dB hangs over 36% of the height and larger values stay there: 12 dB at a height of 300
    // gives 12 * 0.36 * 300 / 24 = 54.
    return juce::jlimit (0.0f, 24.0f, db) * 0.36f * h / 24.0f;
}
} // namespace

// Smooths by using every second sample as a control point and the midpoints between those as the
// curve's joints, so the odd samples are passed over. With 7 samples it starts at 0, bends at 2
// and 4, and finishes with a straight line to 6. paint makes sure of at least 3 samples, where
// only the straight line is left.
void GrDisplay::historyPath (const std::array<float, ringSize>& ring, const Levels& v,
                             const std::function<float (float)>& toY, juce::Path& path) const
{
    const float w = (float)getWidth();
    const int n = v.count;
    const auto point = [&] (int k)
    {
        // writeIndex is one past the newest sample, so k = n - 1 reads the slot before it. The
        // second modulo is for a negative start: writeIndex 2 with n = 5 asks for slot -3, which
        // becomes ringSize - 3.
        const int slot = ((v.writeIndex - n + k) % ringSize + ringSize) % ringSize;
        return juce::Point<float> (w - (float)(n - 1 - k) * w / (float)(historySize - 1), toY (ring[(size_t)slot]));
    };

    path.clear();
    path.startNewSubPath (point (0));
    for (int k = 2; k + 2 < n; k += 2)
    {
        const auto control = point (k);
        const auto next = point (std::min (n - 1, k + 2));
        path.quadraticTo (control, (control + next) * 0.5f);
    }
    path.lineTo (point (n - 1));
}

// Draws in display units; the caller has set the transform to the pixel scale. The backdrop, grid,
// wells and labels come first, as the vignette and the grain go over all of them.
void GrDisplay::renderStaticLayer (juce::Graphics& g, float w, float h, bool wholePixels)
{
    const float ls = layoutScale;

    float hue = panelColour.getHue();
    vantor4::glass::BackdropStyle style;
    style.wash = 0.03f;
    if (wholePixels)
    {
        // Over whole pixels the backdrop's wash leaves the plain fill one colour.
        g.fillAll (vantor4::glass::washedColour (juce::Colour (kBackground), panelColour.withAlpha (1.0f * style.wash),
                                                 currentLayer.getFormat()));
        // The wash is in the fill already; leaving it on would have paintBackdrop lay it a second
        // time.
        style.wash = 0.0f;
    }
    else
    {
        g.fillAll (juce::Colour (kBackground));
    }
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
    // The same 0.36 * h / 24 as in reductionDepth: change one without the other and the curtain no
    // longer meets its lines.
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
    // A width of 333 at a scale of 1.5 is 499.5 pixels, so the image is 500 wide and the display
    // covers only half of its last column: such a layer has to be blended.
    const bool whole = (float)iw == w * m && (float)ih == h * m;
    const auto format =
        whole && vantor4::glass::softwareTargetFormat (g) != juce::Image::ARGB ? juce::Image::RGB : juce::Image::ARGB;
    const bool opaqueLayer = whole;
    // A display with no size yet skips this with layerDirty still set, so the layer is made on the
    // first paint that has one.
    if ((layerDirty || m != layerScale || (currentLayer.isValid() && currentLayer.getFormat() != format)) && w > 0.0f &&
        h > 0.0f)
    {
        const bool sameScale = m == layerScale;
        layerScale = m;
        if (crossFadeRequested && currentLayer.isValid() && sameScale)
        {
            // A real copy, because currentLayer's pixels are drawn over in place below when its
            // size and format hold. A fade is only started at an unchanged scale, since both
            // pictures are drawn with the one layerScale.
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
        renderStaticLayer (lg, w, h, whole);
        // keptDial holds a piece of the old layer under the shade.
        keptDial = {};
        layerDirty = false;
        crossFadeRequested = false;
    }

    const auto main = bypassed ? juce::Colour (0xff6a7078) : accent;
    const auto light = bypassed ? juce::Colour (0xff868c94) : lightAccent;
    // Bypass dims the still layer to 0.3 through e. The histories and the meter get big instead,
    // as their accents have already turned grey.
    const float e = (bypassed ? 0.3f : 1.0f) * emphasis;
    const float big = emphasis;

    // The histories' shapes first: the rows they leave free show the kept dial.
    const auto levels = drawnLevels();
    if (levels.count >= 3)
        makeHistoryShapes (levels, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Last paint's parts must not stay: paintWell would leave the shade out where nothing has
    // drawn it this time.
    dialCopied.clear();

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
            // Cancels the layer's own scale, so at scales of 1 and up one image pixel lands on one
            // screen pixel: at 2 a display 300 wide has a 600 wide image, drawn at a half.
            g.addTransform (juce::AffineTransform::scale (1.0f / layerScale));
            if (layerFade < 1.0f && previousLayer.isValid())
            {
                g.setOpacity (e);
                g.drawImageAt (previousLayer, 0, 0);
                // The new layer fades in over the old one, which stays at e beneath it, so the
                // background does not come up midway.
                g.setOpacity (vantor4::glass::easeMotion (layerFade) * e);
                g.drawImageAt (currentLayer, 0, 0);
            }
            else if (opaqueLayer && e >= 1.0f)
            {
                g.setOpacity (1.0f);
                // Each pixel is written once: the plain layer is copied around these parts, and
                // the dial, layer and shade together, into them.
                const auto dial = keptDialParts (g, levels);
                if (dial.isEmpty())
                    vantor4::glass::drawOpaqueImageAt (g, currentLayer, 0, 0);
                else
                {
                    {
                        juce::Graphics::ScopedSaveState outside (g);
                        for (const auto& r : dial)
                            g.excludeClipRegion (r);
                        vantor4::glass::drawOpaqueImageAt (g, currentLayer, 0, 0);
                    }
                    juce::Graphics::ScopedSaveState inside (g);
                    g.reduceClipRegion (dial);
                    vantor4::glass::drawOpaqueImageAt (g, keptDial, wellArea.getX(), wellArea.getY());
                    dialCopied = dial;
                }
            }
            else
            {
                g.setOpacity (e);
                g.drawImageAt (currentLayer, 0, 0);
            }
        }
    }

    if (levels.count >= 3)
        paintHistories (g, levels, main, light, big);
    paintMeter (g, levels, main, light, big);
}

void GrDisplay::makeHistoryShapes (const Levels& v, float pixelScale)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // The ring's slots a paint draws change only with a push (pushes and
    // count fix which samples they hold and where the curves start); held
    // levels further behind than the ring's slack read slots pushed since.
    // Slots all pushed within one run of a repeated value hold that value
    // however long it has run: the run stands for them.
    const bool oneValue = sameSince + (std::uint64_t)v.count <= v.pushes;
    // Levels within ringSlack of the newest push are named by their own push count alone. Older
    // ones take the current count, so each new push makes their shapes again.
    const auto written = pushes - v.pushes <= (std::uint64_t)ringSlack ? v.pushes : pushes;
    // With a run that began at push 1000 and 200 samples drawn, levels from push 1200 on are all
    // one value: they are keyed by 1000 and 0, so further pushes of the same value reuse the
    // shapes.
    const HistoryShapes::Source source{
        oneValue ? sameSince : v.pushes, oneValue ? 0 : written, v.count, w, h, pixelScale, oneValue
    };
    historyShapes.reused = historyShapes.madeFrom == source;
    if (historyShapes.reused)
        return;
    historyShapes.madeFrom = source;
    // A HeldTable goes by rows, columns and offset, not by the path's contents, so new shapes need
    // every one emptied.
    for (auto& table : historyShapes.held)
        table.reset();

    // The shapes once (what strokePath builds on each call), then filled
    // within each band of the clip's rows on its own: a frame's strips lie
    // far apart, and one fill would rasterise every row between them.
    auto& input = historyShapes.inputLine;
    historyPath (
        inputHistory, v, [this] (float db) { return levelToY (db); }, input);
    auto& inputFill = historyShapes.inputArea;
    inputFill.clear();
    inputFill.addPath (input);
    inputFill.lineTo (w, h);
    inputFill.lineTo (w - (float)(v.count - 1) * w / (float)(historySize - 1), h);
    inputFill.closeSubPath();
    // Flattened once for both its strokes.
    auto& stroke = historyShapes.stroke;
    stroke.setLine (input, {}, pixelScale);
    // These two widths go with inputAlphas in paintHistories by index: the 4 wide one at 0.1, the
    // 1.2 wide one at 0.45.
    stroke.outline (4.0f, historyShapes.inputStrokes[0]);
    stroke.outline (1.2f, historyShapes.inputStrokes[1]);

    auto& reduction = historyShapes.reductionLine;
    historyPath (
        reductionHistory, v, [h] (float db) { return reductionDepth (db, h); }, reduction);
    auto& reductionFill = historyShapes.reductionArea;
    reductionFill.clear();
    reductionFill.addPath (reduction);
    reductionFill.lineTo (w, 0.0f);
    reductionFill.lineTo (w - (float)(v.count - 1) * w / (float)(historySize - 1), 0.0f);
    reductionFill.closeSubPath();
    auto& reductionStrokes = historyShapes.reductionStrokes;
    // This stroke follows the curve 2.4 lower, so the line is set again without the shift for the
    // other two.
    stroke.setLine (reduction, juce::AffineTransform::translation (0.0f, 2.4f), pixelScale);
    stroke.outline (2.0f, reductionStrokes[0]);
    stroke.setLine (reduction, {}, pixelScale);
    stroke.outline (5.0f, reductionStrokes[1]);
    stroke.outline (1.3f, reductionStrokes[2]);
}

// At a scale of 1 the box ends 2 above the line (from y - 13, 11 high). historyRows and
// paintHistories both take it from here, so the rows set aside and the text drawn agree.
juce::Rectangle<float> GrDisplay::thresholdLabel() const
{
    const float ls = layoutScale, y = thresholdY();
    const float right = rightWell.isEmpty() ? (float)getWidth() - 14.0f : rightWell.getX() - 9.0f;
    return { right - 34.0f * ls, y - 13.0f * ls, 34.0f * ls, 11.0f * ls };
}

// Lists, across the full width, the rows that paintHistories may mark. Whatever is drawn there has
// to be listed here: in a row that is missing, the copied dial already holds the shade, and the
// history would land on top of it instead of beneath. With under 3 samples nothing is drawn, so
// the list is empty.
juce::RectangleList<int> GrDisplay::historyRows (const Levels& v) const
{
    juce::RectangleList<int> rows;
    if (v.count < 3)
        return rows;
    // A row either side of each shape's bounds: antialiasing reaches the pixels they cut.
    const auto add = [this, &rows] (juce::Rectangle<float> area, int end)
    {
        const auto reach = area.getSmallestIntegerContainer().expanded (0, 1);
        // Bounds from 10.2 to 20.5 reach here as rows 9 to 22; with an end at 15 they are cut to 9
        // to 15, and with an end at 9 or less they are dropped.
        if (const int bottom = std::min (reach.getBottom(), end); bottom > reach.getY())
            rows.add ({ 0, reach.getY(), getWidth(), bottom - reach.getY() });
    };
    // Above a floor the input's shapes are drawn only down to it.
    const int inputEnd = floorY > 0.0f ? (int)std::round (floorY) : std::numeric_limits<int>::max();
    const auto& s = historyShapes;
    for (const auto* path : { &s.inputArea, &s.inputStrokes[0], &s.inputStrokes[1] })
        if (!path->isEmpty())
            add (path->getBounds(), inputEnd);
    for (const auto* path :
         { &s.reductionArea, &s.reductionStrokes[0], &s.reductionStrokes[1], &s.reductionStrokes[2] })
        if (!path->isEmpty())
            add (path->getBounds(), std::numeric_limits<int>::max());
    if (isThresholdShown())
    {
        add ({ 0.0f, std::floor (thresholdY()), 1.0f, 1.0f }, std::numeric_limits<int>::max());
        add (thresholdLabel().expanded (4.0f), std::numeric_limits<int>::max());
    }
    return rows;
}

// Returns the parts of the dial that can be copied ready made, or none, in which case paint draws
// the layer and paintWell blends the shade as usual.
juce::RectangleList<int> GrDisplay::keptDialParts (juce::Graphics& g, const Levels& v)
{
    // Only where both would be copied and blended straight into the target,
    // at one image pixel per screen pixel, in the layer's format.
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr || dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) == nullptr ||
        !state->transform.isOnlyTranslated || !state->image.isValid() ||
        state->image.getFormat() != currentLayer.getFormat() ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || meterRadius <= 0.0f)
        return {};
    const juce::Point<float> wellCentre (meterX, meterY - 0.3f * meterRadius);
    // Comes before the test of keptDial, since it may move wellArea and drop a dial made for the
    // old one.
    if (!keepWell (wellCentre, meterRadius))
        return {};
    juce::RectangleList<int> free (wellArea.getIntersection (g.getClipBounds()));
    free.subtract (historyRows (v));
    if (free.isEmpty())
        return free;
    if (!keptDial.isValid())
    {
        // Left uncleared because the layer copy covers all of it: wellArea lies within the display
        // and the layer is at one pixel per unit here.
        keptDial = juce::Image (currentLayer.getFormat(), wellArea.getWidth(), wellArea.getHeight(), false);
        juce::Graphics dg (keptDial);
        vantor4::glass::drawOpaqueImageAt (dg, currentLayer, -wellArea.getX(), -wellArea.getY());
        vantor4::glass::blendLayerAt (dg, wellImage, 0, 0, wellLit);
    }
    return free;
}

void GrDisplay::paintHistories (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const auto& inputFill = historyShapes.inputArea;
    const auto& inputStrokes = historyShapes.inputStrokes;
    const std::array<float, 2> inputAlphas{ 0.1f, 0.45f };
    const auto& reductionFill = historyShapes.reductionArea;
    const auto& reductionStrokes = historyShapes.reductionStrokes;

    // The areas flattened once for all the bands' fills.
    auto& inputAreaLines = historyShapes.inputAreaLines;
    auto& reductionAreaLines = historyShapes.reductionAreaLines;
    // Null when fills do not build their own tables; the fills then get the path alone.
    const auto* inputLines = displayfills::flattenForTable (g, inputFill, inputAreaLines) ? &inputAreaLines : nullptr;
    const auto* reductionLines =
        displayfills::flattenForTable (g, reductionFill, reductionAreaLines) ? &reductionAreaLines : nullptr;

    const auto pieces = vantor4::glass::clipRectangles (g);
    // The columns that the clip's pieces cover within some rows, as one range with the gaps
    // included; empty when no piece reaches them.
    const auto columnsWithin = [&pieces] (juce::Rectangle<int> rows)
    {
        juce::Rectangle<int> reach;
        for (const auto& piece : pieces)
            if (const auto part = piece.getIntersection (rows); !part.isEmpty())
                reach = reach.isEmpty() ? part : reach.getUnion (part);
        return reach.getHorizontalRange();
    };
    const auto allColumns = pieces.getBounds().getHorizontalRange();
    const auto bands = displayfills::rowBands (pieces);
    // Shapes the last paint drew, the whole display painted again (an expose
    // or a resize while the levels hold): their tables are kept. A frame's
    // strips take no copy of one.
    const bool holdTables =
        historyShapes.reused && bands.getNumRectangles() == 1 && g.getClipBounds().contains (getLocalBounds());
    for (const auto& rows : bands)
    {
        juce::Graphics::ScopedSaveState withinRows (g);
        if (bands.getNumRectangles() > 1)
            g.reduceClipRegion (rows);

        // Input level in the lower half.
        float hh, ss, bb;
        main.getHSB (hh, ss, bb);
        juce::ColourGradient fill (juce::Colour (0x6b32475f), 0.0f, h / 2.0f,
                                   juce::Colour (hh, ss, std::min (1.0f, bb * 1.35f), 0.06f * e), 0.0f, h, false);
        fill.addColour (0.8, juce::Colour (0x26141c28));
        const juce::Colour strokeColour (0xff86d4f2);

        // The fill and its strokes, from one table each when both parts of
        // the clip keep the same columns.
        const auto drawInput = [&] (size_t part, bool band, float bandTop, float floorLine, juce::Range<int> columns,
                                    const std::array<const displayfills::SharedShape*, 3>& shared)
        {
            const auto fillOne = [&] (size_t i, const juce::Path& path)
            {
                // Slots 0 to 2 are for no floor, 3 to 5 above the band and 6 to 8 within it; the
                // reduction takes 9 to 12. A slot shared by two clips would be built again for
                // each of them.
                if (holdTables)
                    historyShapes.held[3 * part + i].fill (g, path, columns, i == 0 ? inputLines : nullptr);
                else if (shared[i] != nullptr)
                    shared[i]->fill (g);
                else
                    displayfills::fillAcrossItsRows (g, path, columns, i == 0 ? inputLines : nullptr);
            };
            if (band)
            {
                // Takes the area's colour at the band's top edge, so the fade begins where the
                // part above leaves off. At a height of 300 with bandTop at 240 that is (240 -
                // 150) / 150 = 0.6 of the gradient.
                const auto fillTop =
                    fill.getColourAtPosition (juce::jlimit (0.0, 1.0, (double)((bandTop - h / 2.0f) / (h / 2.0f))));
                g.setGradientFill (
                    juce::ColourGradient (fillTop, 0.0f, bandTop, fillTop.withAlpha (0.0f), 0.0f, floorLine, false));
            }
            else
                g.setGradientFill (fill);
            fillOne (0, inputFill);
            for (size_t i = 0; i < inputStrokes.size(); ++i)
            {
                const auto c = strokeColour.withAlpha (inputAlphas[i] * e);
                if (band)
                    g.setGradientFill (
                        juce::ColourGradient (c, 0.0f, bandTop, c.withAlpha (0.0f), 0.0f, floorLine, false));
                else
                    g.setColour (c);
                fillOne (i + 1, inputStrokes[i]);
            }
        };

        if (floorY > 0.0f)
        {
            const float floorLine = std::round (floorY);
            // With floorY at 250 and a scale of 1 the fade takes rows 232 to 250; small scales
            // stop at 9 rows. The input is not drawn below floorLine, and historyRows counts on
            // that.
            const float bandTop = std::round (floorY - 18.0f * std::max (layoutScale, 0.5f));
            const auto above = juce::Rectangle<float> (0.0f, 0.0f, w, bandTop).toNearestInt();
            const auto inBand = juce::Rectangle<float> (0.0f, bandTop, w, floorLine - bandTop).toNearestInt();
            const auto aboveColumns = columnsWithin (above), bandColumns = columnsWithin (inBand);
            std::optional<displayfills::SharedShape> shapes[3];
            std::array<const displayfills::SharedShape*, 3> shared{};
            if (!holdTables && !aboveColumns.isEmpty() && aboveColumns == bandColumns)
            {
                juce::Graphics::ScopedSaveState both (g);
                // A SharedShape can only fill clips within the one it was made under, so the clip
                // here spans both parts.
                g.reduceClipRegion (above.getUnion (inBand));
                shapes[0].emplace (g, inputFill, aboveColumns, inputLines);
                shapes[1].emplace (g, inputStrokes[0], aboveColumns);
                shapes[2].emplace (g, inputStrokes[1], aboveColumns);
                for (size_t i = 0; i < 3; ++i)
                    shared[i] = &*shapes[i];
            }
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (above);
                drawInput (1, false, bandTop, floorLine, aboveColumns, shared);
            }
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (inBand);
            drawInput (2, true, bandTop, floorLine, bandColumns, shared);
        }
        else
            drawInput (0, false, 0.0f, 0.0f, allColumns, {});

        if (isThresholdShown())
        {
            // Hover or drag lifts the line from 0.3 to 0.48 and the label from 0.75 to the cap of
            // 1.
            const float d = hover || dragging ? 1.6f : 1.0f;
            const float y = thresholdY();
            g.setColour (main.withAlpha (std::min (0.3f * d, 1.0f) * e));
            g.fillRect (0.0f, std::floor (y), w, 1.0f);
            const float ls = layoutScale;
            const auto label = thresholdLabel();
            // Text only where the clip reaches: laying out clipped glyphs costs as much as drawing them.
            if (g.clipRegionIntersects (label.expanded (4.0f).getSmallestIntegerContainer()))
            {
                g.setColour (main.withAlpha (std::min (0.75f * d, 1.0f) * e));
                g.setFont (vantor4::glass::makeKernedFont (8.4f * ls, 0.14f, false));
                g.drawText ("THR", label, juce::Justification::centredRight, false);
            }
        }

        // Gain reduction hanging from the top.
        const float depth = std::max (26.0f, reductionDepth (v.peakHold, h));
        juce::ColourGradient curtain (main.withAlpha (0.0f), 0.0f, 0.0f, light.withAlpha (0.32f * e), 0.0f, depth,
                                      false);
        curtain.addColour (0.45, main.withAlpha (0.02f * e));
        // This stop lies 20 above the curtain's lower edge, kept between 0.5 and 0.97: a depth of
        // 100 gives 0.8, while the least depth of 26 gives 0.23 and is raised to 0.5, still after
        // the stop at 0.45.
        curtain.addColour (juce::jlimit (0.5, 0.97, (double)((depth - 20.0f) / depth)), main.withAlpha (0.12f * e));
        g.setGradientFill (curtain);
        const auto fillReduction = [&] (size_t i, const juce::Path& path, const juce::Path* lines)
        {
            if (holdTables)
                historyShapes.held[9 + i].fill (g, path, allColumns, lines);
            else
                displayfills::fillAcrossItsRows (g, path, allColumns, lines);
        };
        fillReduction (0, reductionFill, reductionLines);
        g.setColour (light.withAlpha (0.5f * e));
        // Stroke i - 1 goes with slot i, in the order makeHistoryShapes built them: the lowered 2
        // wide line, the faint 5 wide one, then the 1.3 wide line, which has to come last to stay
        // on top.
        fillReduction (1, reductionStrokes[0], nullptr);
        g.setColour (main.withAlpha (0.2f * e));
        fillReduction (2, reductionStrokes[1], nullptr);
        g.setColour (light.withAlpha (0.85f * e));
        fillReduction (3, reductionStrokes[2], nullptr);
    }
}

} // namespace compui
