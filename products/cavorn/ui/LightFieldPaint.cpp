/*
 * Paints the view back to front: what paintUnder lays down, the light, the grid, the silhouette,
 * the axis labels, the contour and its nodes, then the texts and frames. Three costly parts are
 * kept between paints and redone when their inputs change: the grid picture, the axis label
 * pictures and the contour's stroke outlines. paint settles the grid first, because the scale it
 * was built at is also the one handed to the axis labels. Reveal, bypass, freeze and ducking are
 * folded into a few factors near the top of paint, and later layers multiply their opacities by
 * them.
 */
#include "products/cavorn/ui/LightField.h"

#include "shared/ui/DrawValueWithUnit.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/ImageTiles.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/Palette.h"

#include <cmath>

// The contour view's painting: the grid cache, the axis labels, the contour
// and its nodes over the light, and the value boxes and notices.
namespace cavorn::ui
{
namespace
{
namespace neutral = vantor4::glass::palette;
constexpr juce::uint32 faintLineColour = 0xff1a1e25;

// Drops the fraction toward zero: 12.9 gives 12 and -0.9 gives 0. The value must fit in an int.
float truncToInt (float v) noexcept
{
    return static_cast<float> (static_cast<int> (v));
}

juce::Rectangle<float> truncated (float x, float y, float w, float h) noexcept
{
    // Each number is cut on its own, so the right edge can move by more than a unit: x 10.7 with
    // width 20.6 ends at 30, not 31.3.
    return { truncToInt (x), truncToInt (y), truncToInt (w), truncToInt (h) };
}
} // namespace

juce::Colour LightField::atAlpha (juce::Colour c, float alpha)
{
    // Replaces the colour's own alpha rather than multiplying it. An alpha of 0.6 becomes 153; the
    // clamp turns 1.15, which would be 293, into 255 instead of letting it wrap in the byte.
    return c.withAlpha ((juce::uint8)juce::jlimit (0, 255, (int)std::lround (alpha * 255.0f)));
}

// Four ink copies, each shifted by one unit, form an outline that keeps the text readable over
// bright light. The soft text must come last, or the ink would cover it. T fades both.
void LightField::drawAxisLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, float T)
{
    const juce::Rectangle<int> areaInt ((int)r.getX(), (int)r.getY(), (int)r.getWidth(), (int)r.getHeight());

    g.setColour (atAlpha (neutral::ink, 0.6f * T));
    g.drawText (text, areaInt.translated (-1, 0), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (1, 0), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (0, -1), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (0, 1), juce::Justification::centred, true);
    g.setColour (atAlpha (neutral::textSoft, 0.9f * T));
    g.drawText (text, areaInt, juce::Justification::centred, true);
}

// Draws three frequency labels near the plot's foot and one ratio label at its right. T is the
// text opacity and r the pixels per unit for the kept pictures, which hold the finished glyphs so
// that a steady view need not lay them out again.
void LightField::drawAxisLabels (juce::Graphics& g, float T, float r)
{
    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;
    // The order here must match the boxes below and the kept pictures, since one index serves all
    // three, and indices under 3 also pick the frequency font.
    const std::array<const juce::String*, 4> labelTexts{ &texts.hundred, &texts.thousand, &texts.tenThousand,
                                                         &texts.quarter };
    const std::array<juce::Rectangle<float>, 4> areas{
        truncated (xForFrequency (100.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s),
        truncated (xForFrequency (1000.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s),
        truncated (xForFrequency (10000.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s),
        truncated (x + w - 42.0f * s, yForRatio (0.25f) - 6.0f * s, 40.0f * s, 12.0f * s)
    };
    // A picture lies on whole pixels only at a whole scale; a fading label
    // blends each layer at its own opacity.
    const bool kept = keepAxisLabels && T >= 1.0f && r == std::floor (r);
    const auto frequencyFont = vantor4::glass::makeKernedFont (9.0f * s, 0.08f, false);
    const auto ratioFont = vantor4::glass::makeKernedFont (10.0f * s, 0.06f, false);

    for (size_t i = 0; i < areas.size(); ++i)
    {
        const auto& font = i < 3 ? frequencyFont : ratioFont;
        g.setFont (font);
        if (!kept)
        {
            // The direct route leaves the kept picture untouched, so it can be used again once the
            // fade ends if its box, scale and text still match.
            drawAxisLabel (g, *labelTexts[i], areas[i], T);
            continue;
        }

        // The glyphs stay within a few pixels of their box.
        auto& label = axisLabels[i];
        const auto area = areas[i].getSmallestIntegerContainer().expanded (4);
        if (!label.image.isValid() || label.area != area || label.scale != r || label.text != *labelTexts[i])
        {
            // r is whole on this route, so the products are exact and the casts lose nothing: a
            // box of 40 by 20 at r = 2 takes 80 by 40 pixels. Pixels start out transparent.
            label.image = juce::Image (juce::Image::ARGB, juce::jmax (1, (int)((float)area.getWidth() * r)),
                                       juce::jmax (1, (int)((float)area.getHeight() * r)), true);
            juce::Graphics lg (label.image);
            // Moves the box's corner to the picture's origin before scaling. With the corner at
            // (96, 196) and r = 2, the point (100, 200) lands on pixel (8, 8), so the label can be
            // drawn with the view's own coordinates.
            lg.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (r));
            lg.setFont (font);
            // Full opacity is right here because a picture is kept only when T has reached 1.
            drawAxisLabel (lg, *labelTexts[i], areas[i], 1.0f);
            label.area = area;
            label.scale = r;
            label.text = *labelTexts[i];
            ++axisLabelsDrawn;
        }
        // Image drawing takes the opacity of the current colour, so without this reset the picture
        // would be dimmed by whatever colour was set last.
        g.setOpacity (1.0f);
        // At a scale of 1 the picture lies on the target's pixels: its rows are
        // blended straight in, without the renderer's edge table for it.
        if (r == 1.0f && blendAxisLabelsDirectly)
            axisLabelBlends += vantor4::glass::blendLayerAt (g, label.image, area.getX(), area.getY(),
                                                             juce::RectangleList<int> (label.image.getBounds()))
                                   ? 1
                                   : 0;
        else
            g.drawImageTransformed (label.image, juce::AffineTransform::scale (1.0f / r).translated (
                                                     (float)area.getX(), (float)area.getY()));
    }
}

// Draws the lines and four ratio labels into a transparent picture whose origin is the
// component's, so plot coordinates need only scaling by r. The caller makes sure the plot has a
// positive size.
void LightField::rebuildGrid (float r)
{
    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;

    // The grid lies within the plot: the rows below it are never drawn.
    const int gridWidth = juce::jmax (1, (int)std::ceil ((float)getWidth() * r));
    // Rounded up so that a partly covered last row is kept: y + h = 301 at r = 1.5 gives 452 rows.
    const int gridHeight = juce::jmax (1, (int)std::ceil ((y + h) * r));
    // Lets go of the old picture before asking for the next, so this member does not hold on to
    // its pixels while the new grid is obtained.
    gridImage = {};
    gridImage = keepImageMemory ? gridMemory.image (juce::Image::ARGB, gridWidth, gridHeight)
                                : juce::Image (juce::Image::ARGB, gridWidth, gridHeight, true);
    juce::Graphics g (gridImage);
    g.addTransform (juce::AffineTransform::scale (r));

    for (float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const bool major = f == 100.0f || f == 1000.0f || f == 10000.0f;
        const float top = y + 6.0f, bottom = y + h - 4.0f;
        // The line is inset by 6 at the top and 4 at the bottom, so a plot 10 units high or less
        // has no room for it.
        if (bottom - top <= 0.0f)
            continue;
        g.setColour (major ? atAlpha (neutral::rim, 0.55f) : atAlpha (juce::Colour (faintLineColour), 0.5f));
        // A whole x and a width of 1 fill a single pixel column at scale 1, where a fractional x
        // would smear the line over two.
        g.fillRect (juce::Rectangle<float> (truncToInt (xForFrequency (f)), top, 1.0f, bottom - top));
    }

    for (float ratio : { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f })
    {
        g.setColour (ratio == 1.0f ? neutral::rim : atAlpha (neutral::rim, 0.8f));
        // Centred on the ratio's height. The line runs from x + 6 to 6 units short of the label
        // column, which is 40 * s wide at the right.
        g.fillRect (juce::Rectangle<float> (x + 6.0f, yForRatio (ratio) - 0.5f, w - 40.0f * s - 12.0f, 1.0f));
    }

    g.setColour (neutral::textSoft);
    g.setFont (vantor4::glass::makeKernedFont (10.0f * s, 0.06f, false));
    // The 0.25 line has no label here: drawAxisLabels places one beside it, above the light.
    for (float ratio : { 4.0f, 2.0f, 1.0f, 0.5f })
    {
        // Whole ratios print as "4x"; 0.5 becomes "0.50", loses its leading zero and ends as
        // ".50x".
        const juce::String label =
            ratio >= 1.0f ? juce::String ((int)ratio) + "x" : juce::String (ratio, 2).trimCharactersAtStart ("0") + "x";
        g.drawText (
            label,
            juce::Rectangle<int> ((int)(x + w - 40.0f * s - 2.0f), (int)yForRatio (ratio) - 6, (int)(40.0f * s), 12),
            juce::Justification::centredRight, false);
    }

    // Tiles of 32: a few long lines light hundreds of small tiles, whose
    // list costs more to merge than their clear pixels cost to blend.
    gridTiles = vantor4::glass::litTiles (gridImage, 32);
    // These two values are what paint checks before calling again, so they must be set with every
    // rebuild, or the grid would be redrawn on each paint.
    gridScale = r;
    gridDirty = false;
}

void LightField::paint (juce::Graphics& g)
{
    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;
    const float T = revealText;
    const bool nonlin = space == Space::nonlin;
    // Nonlin never counts as held, even with the freeze up; its decay caption handles that case
    // separately.
    const bool hold = freezeAmount > 0.5f && !nonlin;
    // Light level for the painted layers. Bypass wins over hold, and hold over ducking: a
    // duckDepth of 0.5 gives 0.725 and full ducking 0.45, before the reveal. Hold goes above 1,
    // which is why the opacities below are capped.
    const float c = (bypassed ? 0.16f : hold ? 1.15f : 1.0f - 0.55f * duckDepth) * revealLight;
    // Dims the contour and nodes to a quarter in nonlin, where the notice says the contour is
    // stored but not in use.
    const float k = nonlin ? 0.25f : 1.0f;
    const auto primary = palette.primary, secondary = palette.secondary;
    {
        // The grid's scale is bounded: a display at 4 gets a picture built at 3 and stretched when
        // drawn.
        const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        // With an empty plot nothing is built and gridDirty stays as it is, so a pending rebuild
        // waits for the first paint with a real size.
        if (w > 0.0f && h > 0.0f && (gridDirty || std::abs (r - gridScale) > std::numeric_limits<float>::epsilon()))
            rebuildGrid (r);
    }
    const bool plated = paintUnder (g, c);
    // Narrowed after paintUnder, so the limit applies to the layers from here on and not to what
    // that call draws.
    g.reduceClipRegion (paintBounds());

    // The light.
    if (!reducedEffects)
        paintLight (g, c, plated);

    // The grid (a composed plate holds it within the plot). At a scale of 1
    // only its tiles' parts outside the plate are blitted: a clip with the
    // plate cut out would cost each tile an edge table clipped to it.
    if (gridImage.isValid())
    {
        // Both the opacity and the plate's exclusion must end with this block; otherwise the
        // contour and nodes would be cut away over the plate.
        juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (T);
        if (plated && gridScale == 1.0f)
        {
            // Works on a copy because gridTiles must stay whole for later paints. At scale 1
            // picture pixels and component units coincide, so the plate's area can be subtracted
            // as it is.
            auto outside = gridTiles;
            outside.subtract (plateArea());
            vantor4::glass::drawLitTilesAtScale (g, gridImage, gridScale, outside);
        }
        else
        {
            if (plated)
                g.excludeClipRegion (plateArea());
            vantor4::glass::drawLitTilesAtScale (g, gridImage, gridScale, gridTiles);
        }
    }

    // The meter strip's edge.
    if (sideReserve > 0)
    {
        g.setColour (atAlpha (neutral::rim, 0.9f * T));
        g.drawVerticalLine ((int)(x + w), y, y + h);
    }

    // The spectrum silhouette.
    if (!reducedEffects)
        paintSilhouette (g, c);

    // Takes the bounded grid scale, not the display's own. At a fractional value such as 1.5 the
    // labels are drawn directly.
    drawAxisLabels (g, T, gridScale);

    // The contour, and below each node, clipped to their own rows and
    // squares: JUCE sizes a path's edge table by the clip, and a nearly level
    // contour puts hundreds of edges on each row it crosses. The strokes'
    // outlines are kept while the contour and the display's scale stay:
    // strokePath would build the same outlines on every paint.
    {
        auto path = contourPath();
        juce::Graphics::ScopedSaveState saved (g);
        // The wide stroke reaches 3.5 units to each side of the path, so a margin of 6 does not
        // cut it. If nothing of the contour is left in the clip, the outlines are neither checked
        // nor built.
        if (g.reduceClipRegion (path.getBounds().expanded (6.0f).getSmallestIntegerContainer()))
        {
            // The display's true scale, without the grid's bounds, so curves are split finely
            // enough for the pixels they land on.
            const float accuracy = g.getInternalContext().getPhysicalPixelScaleFactor();
            auto& kept = contourStrokes;
            if (!keepContourStrokes || !kept.valid || kept.accuracy != accuracy || kept.contour != path)
            {
                using Stroke = juce::PathStrokeType;
                Stroke (7.0f, Stroke::curved, Stroke::butt).createStrokedPath (kept.wide, path, {}, accuracy);
                Stroke (1.8f, Stroke::curved, Stroke::butt).createStrokedPath (kept.narrow, path, {}, accuracy);
                // The path is moved only after both outlines are made from it; it is not usable
                // after this line.
                kept.contour = std::move (path);
                kept.accuracy = accuracy;
                kept.valid = true;
                ++contourStrokesBuilt;
            }
            g.setColour (atAlpha (primary, juce::jmin (0.15f * c, 1.0f) * k));
            g.fillPath (kept.wide);
            // Capped before k is applied. On hold at full reveal, 0.95 * 1.15 is 1.0925 and
            // becomes 1; in nonlin the capped value is then quartered.
            g.setColour (atAlpha (secondary, juce::jmin (0.95f * c, 1.0f) * k));
            g.fillPath (kept.narrow);
        }
    }

    // The nodes.
    for (int i = 0; i < numBands; ++i)
    {
        const bool lit = i == hoverBand || i == dragBand || i == lastChangedBand || i == selectedBand;
        const auto n = nodePosition (i);

        // These three are diameters: at s = 1 an unlit node's halo reaches 20 units from its
        // centre.
        const float outer = (lit ? 44.0f : 40.0f) * s;
        const float ring = (lit ? 24.0f : 20.0f) * s;
        const float core = (lit ? 10.5f : 9.0f) * s;

        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (
                juce::Rectangle<float> (outer, outer).withCentre (n).getSmallestIntegerContainer().expanded (1));
            // Largest disc first, so each smaller one lies on top and the node brightens toward
            // its centre.
            g.setColour (atAlpha (primary, juce::jmin ((lit ? 0.18f : 0.11f) * c, 1.0f) * k));
            g.fillEllipse (juce::Rectangle<float> (outer, outer).withCentre (n));
            g.setColour (atAlpha (primary, juce::jmin ((lit ? 0.55f : 0.28f) * c, 1.0f) * k));
            g.fillEllipse (juce::Rectangle<float> (ring, ring).withCentre (n));
            g.setColour (atAlpha (lit ? neutral::text : secondary, juce::jmin (c, 1.0f) * k));
            g.fillEllipse (juce::Rectangle<float> (core, core).withCentre (n));
        }

        // The selected band is skipped because its readout appears under its entry further down.
        // At s = 1 the text box spans 32 to 16 units above the node's centre.
        if ((i == dragBand || i == lastChangedBand) && i != selectedBand)
        {
            g.setColour (atAlpha (neutral::text, T));
            g.setFont (vantor4::glass::makeFont (12.0f * s, true));
            g.drawText (nodeReadoutText (bands[(size_t)i].ratio, decaySeconds),
                        truncated (n.x - 60.0f * s, n.y - 32.0f * s, 120.0f * s, 16.0f * s),
                        juce::Justification::centred, true);
        }
    }

    // 8.
    g.setOpacity (1.0f);

    // NONLIN notice.
    if (nonlin)
    {
        // Keeps 16 units free above and below. A plot 200 high gives a gap of 168 and a strip of
        // 30 from y + 154 to y + 184; one of 32 or less gives an empty strip.
        const float gap = juce::jmax (h - 32.0f, 0.0f);
        const float m = juce::jmin (gap, 30.0f);
        g.setColour (neutral::textSoft);
        g.setFont (vantor4::glass::makeFont (juce::jmax (12.0f * s, 10.0f), true));
        g.drawText ("CONTOUR STORED / NONLIN USES WINDOW AND SLOPE",
                    juce::Rectangle<float> (x + 16.0f, y + 16.0f + gap - m, juce::jmax (w - 32.0f, 0.0f), m),
                    juce::Justification::centred, true);
    }

    // Target readout under the selected band's entry.
    if (selectedBand >= 0)
    {
        // A selected band may have no entry or a hidden one; the readout is placed from the
        // entry's bounds, so it is then left out.
        if (auto* e = entry (selectedBand); e != nullptr && e->isVisible())
        {
            g.setColour (neutral::textSoft);
            g.setFont (vantor4::glass::makeFont (juce::jmax (12.0f * s, 10.0f), true));
            g.drawText (readoutText, juce::Rectangle<int> (e->getX(), e->getBottom() + 2, e->getWidth(), 18),
                        juce::Justification::centred, true);
        }
    }

    // The value boxes, where the clip reaches their rows (with a quarter of the
    // number's font height around them; the glyphs keep within their boxes):
    // laying out clipped glyphs costs as much as drawing them.
    const auto reachesRows = [&g, this] (float top, float bottom)
    {
        // Rounded outward, so a row touched only in part still counts as reached.
        const int from = (int)std::floor (top), to = (int)std::ceil (bottom);
        return g.clipRegionIntersects (juce::Rectangle<int> (0, from, getWidth(), juce::jmax (0, to - from)));
    };
    const float n = 0.8846154f * s, mixScale = 0.46f * s;
    const juce::Rectangle<float> decayBox (x + 18.0f * s, y + 12.0f * s, 224.0f * s, 46.0f * s);
    // The decay caption starts 2 * s above its box's lower edge, overlapping it slightly, while
    // the mix caption leaves a gap of s.
    const juce::Rectangle<float> decayCaption (decayBox.getX(), decayBox.getY() + 46.0f * s - 2.0f * s, 224.0f * s,
                                               juce::jmax (14.0f * s, 0.0f));
    const juce::Rectangle<float> mixBox (x + w - 18.0f * s - 224.0f * s, y + 16.0f * s, 224.0f * s, 23.92f * s);
    const juce::Rectangle<float> mixCaption (mixBox.getX(), mixBox.getY() + 23.92f * s + s, 224.0f * s,
                                             juce::jmax (13.0f * s, 0.0f));
    // The extra 1.5 * s at the top covers the held value's glow, which is shifted up by that much.
    const bool decayShown = reachesRows (decayBox.getY() - 1.5f * s - 13.0f * n, decayCaption.getBottom() + 13.0f * n);
    const bool mixShown = reachesRows (mixBox.getY() - 13.0f * mixScale, mixCaption.getBottom() + 13.0f * mixScale);
    const auto valueColour = atAlpha (neutral::text, (bypassed ? 0.35f : 0.95f) * T);
    // The colour and the font are lambdas so that a paint which reaches neither box does not
    // compute them.
    const auto captionColour = [&]
    {
        const auto muted = neutral::textMuted;
        // Saturation and brightness go 60% of the way from the muted text to the primary colour:
        // from 0.2 toward 0.7 gives 0.5. The hue is wholly the primary's.
        const float sat = muted.getSaturation() + 0.6f * (primary.getSaturation() - muted.getSaturation());
        const float bri = muted.getBrightness() + 0.6f * (primary.getBrightness() - muted.getBrightness());
        return atAlpha (juce::Colour (primary.getHue(), sat, bri, 1.0f), T);
    };
    const auto captionFont = [s] { return vantor4::glass::makeKernedFont (11.0f * s, 0.14f, true); };

    // Decay box.
    if (decayShown)
    {
        ++valueBoxesDrawn;
        const auto box = decayBox;
        juce::String caption;

        if (hold && !bypassed)
        {
            // Four faint copies, shifted by d, make a glow around the held text; the solid one
            // goes last so that it stays crisp on top.
            const float d = 1.5f * s;
            const auto glow = atAlpha (primary, 0.2f * T);
            vantor4::glass::drawValueWithUnit (g, box.translated (-d, 0.0f), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (d, 0.0f), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (0.0f, -d), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (0.0f, d), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box, texts.hold, {},
                                               atAlpha (secondary, juce::jmin (0.98f * T, 1.0f)), n);
            caption = texts.frozen;
        }
        else if (hold)
        {
            vantor4::glass::drawValueWithUnit (g, box, texts.hold, {}, valueColour, n);
            caption = texts.frozen;
        }
        else
        {
            vantor4::glass::drawValueWithUnit (g, box, secondsText (decaySeconds), texts.decayUnit, valueColour, n);
            // hold is false in nonlin, so a freeze above one half still ends up here and changes
            // only the caption, while the seconds stay visible.
            caption = nonlin ? (freezeAmount > 0.5f ? "WINDOW / INPUT HELD" : "WINDOW") : texts.decay;
        }

        g.setColour (captionColour());
        g.setFont (captionFont());
        g.drawText (caption, decayCaption, juce::Justification::centred, true);
    }

    // Mix box.
    if (mixShown)
    {
        ++valueBoxesDrawn;
        vantor4::glass::drawValueWithUnit (g, mixBox, mixText (mixPercent), texts.mixUnit, valueColour, mixScale);
        g.setColour (captionColour());
        g.setFont (captionFont());
        g.drawText (texts.mix, mixCaption, juce::Justification::centred, true);
    }

    // Frozen frame.
    if (hold && !bypassed)
    {
        // Hold needs a freeze above 0.5, so the frame appears at about half strength and grows
        // from there, scaled by the text reveal.
        const float f = juce::jlimit (0.0f, 1.0f, freezeAmount) * T;
        g.setColour (atAlpha (secondary, 0.14f * f));
        g.drawRect (
            juce::Rectangle<float> (x + 4.0f, y + 4.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 8.0f, 0.0f)),
            6.0f);
        g.setColour (atAlpha (secondary, 0.55f * f));
        g.drawRect (
            juce::Rectangle<float> (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f)),
            1.6f);
    }

    // Bypassed.
    if (bypassed)
    {
        // Drawn last, so it lies over everything above. Its font size is fixed and does not follow
        // s.
        g.setColour (atAlpha (neutral::textMuted, T));
        g.setFont (vantor4::glass::makeKernedFont (13.0f, 0.3f, true));
        g.drawText (texts.bypassed, plotArea, juce::Justification::centred, true);
    }
}
} // namespace cavorn::ui
