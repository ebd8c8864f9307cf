/*
 * Paints the equaliser graph: scale labels, response curves, band nodes, and a readout at the
 * pointer. paint fixes the stacking order, and each later layer covers the ones before it. Labels
 * and nodes are kept as small images when one unit is one physical pixel, and are drawn directly
 * otherwise. Those images have colour and opacity baked in, so they are remade when a value in
 * their key changes. Node drawing runs from drawNode through paintNode to drawNodeDisc, whether
 * the target is the screen or a sprite.
 */
#include "products/trennic/dsp/BandSettings.h"
#include "products/trennic/ui/EqCurve.h"
#include "products/trennic/ui/GraphGeometry.h"
#include "products/trennic/ui/Palette.h"
#include "products/trennic/ui/ValueText.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace corla::ui
{
namespace
{
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;

const juce::Colour labelColour{ 0xff79818c };

using dsp::isGainShape;
} // namespace

// Gain lines sit at multiples of the label step, up to three each side of zero, and those beyond
// the range are skipped. With a step of 6 and a range of 12, n = 3 gives 18 and is dropped,
// leaving five lines. The 0.01 keeps a line that lies on the range itself despite float rounding.
void EqCurve::drawGrid (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const float k = graph::labelStep (range);
    for (int n = -3; n <= 3; ++n)
    {
        if (std::abs (n * k) > range + 0.01f)
            continue;
        // The offset is rounded before the area's top is added, so lines keep whole-pixel spacing
        // from that top edge.
        const float y = area.getY() + std::round (graph::yForGain (n * k, 0.0f, area.getHeight(), range));
        g.setColour (palette::edgeBright.withAlpha (n == 0 ? 0.26f : 0.1f));
        g.fillRect (area.getX(), y, area.getWidth(), 1.0f);
    }
    for (const double hz : { 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 30000.0 })
    {
        const bool decade = hz == 10.0 || hz == 100.0 || hz == 1000.0 || hz == 10000.0 || hz == 30000.0;
        const float x = area.getX() + std::round (graph::xForFrequency (hz, area.getWidth()));
        g.setColour (palette::edgeBright.withAlpha (decade ? 0.2f : 0.11f));
        g.fillRect (x, area.getY(), 1.0f, area.getHeight());
    }
}

// Appends one positioned label to labelRuns; nothing is drawn yet. The glyphs end up in component
// coordinates, so they can be drawn later without further offsets.
void EqCurve::layOutLabel (const juce::String& text, const juce::Font& font, juce::Colour colour,
                           juce::Rectangle<float> area, juce::Justification justification) const
{
    // As Graphics::drawText lays out a line.
    LabelRun run;
    // The last argument turns the ellipsis off, so text too wide for the area is cut short without
    // dots.
    run.glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    run.glyphs.justifyGlyphs (0, run.glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              justification);
    run.colour = colour;
    run.box = area.getSmallestIntegerContainer();
    labelRuns.push_back (std::move (run));
}

void EqCurve::drawScaleLabels (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // The layout is kept until one of these three changes. Opacity belongs here because it is
    // multiplied into each run's colour, so a fade lays the labels out again at every step.
    if (area != labelArea || range != labelRange || opacity != labelOpacity)
    {
        labelArea = area;
        labelRange = range;
        labelOpacity = opacity;
        labelRuns.clear();

        const float s = graph::scaleForWidth (area.getWidth());
        const float w = area.getWidth(), h = area.getHeight();
        const auto gainFont = makeFont (10.5f * s, false);
        for (const float m : graph::gainLabelValues (range))
        {
            // The box is 22 units high at scale 1, so starting 11 above the gain line centres the
            // text on it: a line at y = 100 gives a box from 89 to 111.
            const float y = std::round (graph::yForGain (m, 0.0f, h, range)) - 11.0f * s;
            layOutLabel (graph::gainLabelText (m, range), gainFont,
                         m == 0.0f ? palette::textSoft.withAlpha ((juce::uint8)217).withMultipliedAlpha (opacity)
                                   : labelColour.withAlpha ((juce::uint8)178).withMultipliedAlpha (opacity),
                         juce::Rectangle<float> (w - 50.0f * s, y, 34.0f * s, 22.0f * s) + area.getPosition(),
                         juce::Justification::centredRight);
        }

        const auto markColour = labelColour.withAlpha (0.9f * opacity);
        const auto markFont = makeKernedFont (10.5f * s, 0.04f, false);
        static const std::pair<double, const char*> marks[] = { { 20.0, "20" },    { 50.0, "50" },   { 100.0, "100" },
                                                                { 200.0, "200" },  { 500.0, "500" }, { 1000.0, "1k" },
                                                                { 2000.0, "2k" },  { 5000.0, "5k" }, { 10000.0, "10k" },
                                                                { 20000.0, "20k" } };
        for (const auto& [hz, text] : marks)
        {
            // Half of the 46-unit box width is taken off, which centres the text under its
            // frequency: x = 200 at scale 1 gives 177 to 223.
            const float x = std::round (graph::xForFrequency (hz, w)) - 23.0f * s;
            layOutLabel (text, markFont, markColour,
                         juce::Rectangle<float> (x, h - 21.0f * s, 46.0f * s, 16.0f * s) + area.getPosition(),
                         juce::Justification::centred);
        }
        layOutLabel ("Hz", makeKernedFont (9.0f * s, 0.06f, false), markColour,
                     juce::Rectangle<float> (0.0f, h - 21.0f * s, std::min (w, 28.0f * s), 16.0f * s) +
                         area.getPosition(),
                     juce::Justification::centred);
    }

    // A kept picture holds one pixel per unit, so it matches the glyphs only at a physical scale
    // of 1 with no transform on the component. In other cases the glyphs are drawn afresh.
    const bool pictured = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && getTransform().isIdentity();
    for (auto& run : labelRuns)
        if (g.clipRegionIntersects (run.box))
        {
            // The exchange marks the run as tried, so a label that cannot be pictured is not
            // attempted again at every paint. Testing pictured first saves that single try for a
            // paint at the right scale.
            if (pictured && !std::exchange (run.pictureTried, true))
                pictureLabel (run);
            if (pictured && run.picture.isValid())
            {
                // The run's alpha is already in the picture's pixels, so it is blended at full
                // opacity.
                g.setOpacity (1.0f);
                vantor4::glass::blendLayerAt (g, run.picture, run.origin.x, run.origin.y,
                                              juce::RectangleList<int> (run.picture.getBounds()));
                g.setColour (run.colour); // as drawing the glyphs leaves it
            }
            else
            {
                g.setColour (run.colour);
                run.glyphs.draw (g);
            }
        }
}

// Sets run.picture and run.origin only if every glyph passes the checks. On an early return the
// picture stays unset, and drawScaleLabels goes on drawing the glyphs themselves.
void EqCurve::pictureLabel (LabelRun& run)
{
    // Drawn glyph by glyph, each onto nothing: where no pixel takes two
    // glyphs and none lies on the picture's edge, the picture blended holds
    // every pixel the glyphs' fills would give.
    const auto area = run.glyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer().expanded (3);
    if (area.isEmpty() || run.glyphs.getNumGlyphs() == 0)
        return;
    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    juce::Image glyph (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    // One flag per pixel, row by row, telling whether an earlier glyph has already marked it.
    std::vector<bool> taken ((size_t)(area.getWidth() * area.getHeight()), false);
    for (int i = 0; i < run.glyphs.getNumGlyphs(); ++i)
    {
        // Wiping the scratch image lets the loop below see this glyph's pixels alone. Without it,
        // the previous glyph's pixels would count as overlaps.
        glyph.clear (glyph.getBounds());
        {
            juce::Graphics gg (glyph);
            // Moves the label's coordinates into the image: with area starting at (177, 300), a
            // point at (180, 303) lands on pixel (3, 3).
            gg.setOrigin (-area.getPosition());
            gg.setColour (run.colour);
            run.glyphs.getGlyph (i).draw (gg);
        }
        const juce::Image::BitmapData one (glyph, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData all (picture, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                juce::uint32 pixel;
                std::memcpy (&pixel, one.getPixelPointer (x, y), sizeof (pixel));
                // A zero word is a fully transparent pixel, so the glyph left it untouched.
                if (pixel == 0)
                    continue;
                const auto at = (size_t)(y * area.getWidth() + x);
                // A pixel used twice would need blending, and one on the border hints that the
                // glyph may be cut off. Either way the half-built picture is dropped.
                if (taken[at] || x == 0 || y == 0 || x == area.getWidth() - 1 || y == area.getHeight() - 1)
                    return;
                taken[at] = true;
                // A plain copy is exact here because the check above ensures that nothing was
                // written to this pixel before.
                std::memcpy (all.getPixelPointer (x, y), &pixel, sizeof (pixel));
            }
    }
    run.picture = picture;
    run.origin = area.getPosition();
}

void EqCurve::drawEmptyHint (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const float s = graph::scaleForWidth (area.getWidth());
    g.setColour (labelColour.withAlpha (0.9f * opacity));
    g.setFont (makeKernedFont (14.0f * s, 0.03f, false));
    g.drawText ("Double-click to add a band", area, juce::Justification::centred, false);
}

// Draws the glow first, then the disc over it. A band that is on gets a filled disc with a rim,
// while a bypassed one gets only a dim outline. The caller sets the clip region and passes the
// disc's bounds as circle.
void EqCurve::drawNodeDisc (juce::Graphics& g, int band, const BandView& v, juce::Point<float> p,
                            juce::Rectangle<float> circle)
{
    const float s = scale();
    const bool isSelected = band == selected;
    const auto colour = bandColour (bandOrdinal (handles, band));

    // A bypassed band glows only while selected or hovered. Selection wins over hovering in both
    // the radius and the alpha.
    if (v.on || isSelected || band == hovered)
    {
        const float glowR = isSelected ? 16.0f * s : band == hovered ? 12.5f * s : 10.5f * s;
        const float glowA = (isSelected ? 0.34f : band == hovered ? 0.24f : 0.16f) * opacity;
        // The gradient is radial and reaches zero alpha at glowR, the radius of the ellipse filled
        // next, so the glow has no visible edge.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (glowA), p, colour.withAlpha (0.0f),
                                                 p.translated (glowR, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowR, 2.0f * glowR).withCentre (p));
    }

    if (!v.on)
    {
        g.setColour (colour.withBrightness (colour.getBrightness() * 0.5f).withAlpha (0.55f * opacity));
        g.drawEllipse (circle, 1.25f * s);
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (opacity));
        g.fillEllipse (circle);
        if (isSelected)
        {
            g.setColour (juce::Colours::white.withAlpha (0.92f * opacity));
            g.drawEllipse (circle, 1.5f * s);
        }
        else
        {
            // Each channel is scaled down and its fraction cut off, so 200 becomes 142.
            const auto darker = juce::Colour ((juce::uint8) (colour.getRed() * 0.7142857f),
                                              (juce::uint8) (colour.getGreen() * 0.7142857f),
                                              (juce::uint8) (colour.getBlue() * 0.7142857f), 0.6f * opacity);
            g.setColour (darker);
            g.drawEllipse (circle, 1.25f * s);
        }
    }
}

// Equality means the stored sprite may be shown again. Whatever paintNode comes to depend on must
// therefore be compared here, or a stale node stays on screen.
bool EqCurve::NodeKey::operator== (const NodeKey& o) const noexcept
{
    return view == o.view && position == o.position && isSelected == o.isSelected && isHovered == o.isHovered &&
           opacity == o.opacity && width == o.width && height == o.height && ordinal == o.ordinal;
}

void EqCurve::drawNode (juce::Graphics& g, int band, const BandView& v)
{
    // At one pixel per unit a node is kept as a small picture until what it
    // shows changes (a moving graph, as in the opening reveal, draws it).
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || !getTransform().isIdentity())
    {
        paintNode (g, band, v);
        return;
    }
    const NodeKey key{ v,           clampedNodePosition (band), band == selected, band == hovered, opacity, getWidth(),
                       getHeight(), bandOrdinal (handles, band) };
    // There is one sprite slot per band index, and a new key replaces the slot's image. The key's
    // position is the clamped one, the same that paintNode draws at.
    auto& sprite = nodeSprites[(size_t)band];
    if (!sprite.image.isValid() || !(sprite.key == key))
    {
        // Everything paintNode draws: the glow's square, the tag and the caption.
        const float s = scale(), r = graph::nodeRadius (key.isSelected, s);
        // This has to match the reach in paintNode, or the sprite would cut the glow. At scale 1 a
        // radius of 9 gives 16, the selected glow's radius, while a radius of 15 would give 17.
        const float reach = std::max (16.0f * s, r + 2.0f * s);
        const auto tagBox = graph::tagArea (key.position, r, s, (float)key.width, (float)key.height,
                                            graph::nodeTag (v.placement, v.dynamic, v.shape).isNotEmpty());
        auto box = juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (key.position).getUnion (tagBox);
        // The caption is drawn for the selected node alone, so only then does the image grow to
        // hold it.
        if (key.isSelected)
            box = box.getUnion (graph::bandCaptionArea (key.position, s, (float)key.width, tagBox));
        // Rounding outward and adding two pixels leaves room for soft edges, one pixel more than
        // paintNode's own clip around the disc.
        const auto area = box.getSmallestIntegerContainer().expanded (2);
        sprite.image =
            juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        sprite.origin = area.getPosition();
        sprite.key = key;
        juce::Graphics sg (sprite.image);
        // paintNode works in component coordinates, so the origin is shifted to bring the sprite's
        // area to the image's top left corner.
        sg.setOrigin (-sprite.origin);
        paintNode (sg, band, v);
    }
    g.setOpacity (1.0f);
    vantor4::glass::blendLayerAt (g, sprite.image, sprite.origin.x, sprite.origin.y,
                                  juce::RectangleList<int> (sprite.image.getBounds()));
}

// Draws disc, band number, tag and caption in that order, in component coordinates. It reads
// selected, hovered and opacity from the component, so drawNode must build its key from the same
// state.
void EqCurve::paintNode (juce::Graphics& g, int band, const BandView& v)
{
    const float s = scale(), w = (float)getWidth(), h = (float)getHeight();
    const bool isSelected = band == selected;
    const float r = graph::nodeRadius (isSelected, s);
    const auto p = clampedNodePosition (band);
    const auto colour = bandColour (bandOrdinal (handles, band));
    const float dim = v.on ? 1.0f : 0.42f;

    // The glow and the disc clipped to their own square, so their edge tables
    // span its rows rather than the whole graph's.
    const auto circle = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p);
    {
        // The saved state ends with this block, which lifts the clip again; the tag and caption
        // may lie outside the disc's square.
        juce::Graphics::ScopedSaveState saved (g);
        const float reach = std::max (16.0f * s, r + 2.0f * s);
        g.reduceClipRegion (juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
                                .withCentre (p)
                                .getSmallestIntegerContainer()
                                .expanded (1));
        drawNodeDisc (g, band, v, p, circle);
    }

    const int ordinal = bandOrdinal (handles, band);
    // On a filled disc the number takes the background colour to stand out. A bypassed band has no
    // fill, so its number takes the band's dimmed colour instead.
    g.setColour ((v.on ? palette::bg : colour).withAlpha (dim * opacity));
    g.setFont (makeFont (8.0f * s, true));
    g.drawText (juce::String (ordinal), circle, juce::Justification::centred, false);

    const auto tag = graph::nodeTag (v.placement, v.dynamic, v.shape);
    const auto tagBox = graph::tagArea (p, r, s, w, h, tag.isNotEmpty());
    if (tag.isNotEmpty())
    {
        g.setColour (colour.withAlpha ((isGainShape (v.shape) ? 0.85f : 0.45f) * dim * opacity));
        g.setFont (makeFont (7.5f * s, true));
        g.drawText (tag, tagBox, juce::Justification::centred, false);
    }

    if (isSelected)
    {
        g.setColour (palette::accentBright.withAlpha (0.95f * opacity));
        g.setFont (makeKernedFont (9.5f * s, 0.06f, true));
        g.drawText ("BAND " + juce::String (ordinal), graph::bandCaptionArea (p, s, w, tagBox),
                    juce::Justification::centred, false);
    }
}

// Shows the hovered band's values, or the frequency and gain under the pointer when no active band
// is hovered. It waits until opacity reaches 0.99, so it is absent during a fade. Its sizes are
// fixed and do not follow scale().
void EqCurve::drawReadout (juce::Graphics& g)
{
    if (!readoutShown || opacity < 0.99f)
        return;
    const float w = (float)getWidth(), h = (float)getHeight();
    // The pointer may map to a frequency outside the graph's limits, so it is clamped. The note
    // text below uses this value even when the main text describes a band.
    const double pointerHz =
        juce::jlimit (graph::minFrequency, graph::maxFrequency, graph::frequencyAtX (hoverPosition.x, w));
    juce::String main;
    if (hovered >= 0 && isBandActive (handles, hovered))
    {
        const auto v = bandView (hovered);
        main = formatReadoutFrequency (displayFrequency (hovered));
        // The gain shown is the momentary one, static plus dynamic. Shapes without a gain skip it
        // and show only frequency and Q.
        if (isGainShape (v.shape))
            main << "   " << formatGainDb (v.gain + v.dynamicGain);
        main << "   Q " << juce::String (v.q, 2);
    }
    else
    {
        main = formatReadoutFrequency (pointerHz) + "   " +
               formatGainDb (graph::gainAtY (hoverPosition.y, 0.0f, h, range));
    }
    const auto note = formatNoteText (pointerHz);

    const auto mainFont = makeFont (10.0f, true), noteFont = makeFont (9.0f, false);
    const float w1 = mainFont.getStringWidthFloat (main);
    // The 8 added units are the gap before the note, and they are taken off again when it is
    // drawn: a 30-unit note makes w2 38, and its text box is 38 - 8 = 30 wide. An empty note adds
    // no gap.
    const float w2 = note.isEmpty() ? 0.0f : noteFont.getStringWidthFloat (note) + 8.0f;
    const auto box = graph::readoutBox (hoverPosition, w1, w2, getLocalBounds().toFloat());

    g.setColour (juce::Colour (0xff14161c).withAlpha ((juce::uint8)219));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (0xff272c35).withAlpha ((juce::uint8)204));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setColour (palette::text);
    g.setFont (mainFont);
    g.drawText (main, juce::Rectangle<float> (box.getX() + 8.0f, box.getY(), w1, 18.0f),
                juce::Justification::centredLeft, false);
    if (note.isNotEmpty())
    {
        g.setColour (labelColour);
        g.setFont (noteFont);
        g.drawText (note, juce::Rectangle<float> (box.getX() + 16.0f + w1, box.getY(), w2 - 8.0f, 18.0f),
                    juce::Justification::centredLeft, false);
    }
}

void EqCurve::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    if (w <= 1.0f || h <= 1.0f || opacity <= 0.0f)
        return;
    const auto area = getLocalBounds().toFloat();
    drawScaleLabels (g, area);

    if (countActiveBands (handles, 24) > 0)
    {
        drawResponses (g, area);
        if (selected >= 0 && isBandActive (handles, selected))
        {
            // Stepping back half a unit centres the one-unit line on the rounded position: 200
            // gives 199.5 to 200.5.
            const float x = std::round (juce::jlimit (0.0f, w, displayNodePosition (selected).x)) - 0.5f;
            g.setColour (juce::Colours::white.withAlpha (0.07f * opacity));
            g.fillRect (x, 0.0f, 1.0f, h);
        }
        // The selected band is left out of this loop and drawn after it, so its node and caption
        // lie over any neighbours.
        for (int b = 0; b < 24; ++b)
            if (b != selected && isBandActive (handles, b))
                drawNode (g, b, bandView (b));
        if (selected >= 0 && isBandActive (handles, selected))
            drawNode (g, selected, bandView (selected));
    }
    else
    {
        drawEmptyHint (g, area);
    }
    // Drawn last so that no curve or node covers it.
    drawReadout (g);
}
} // namespace corla::ui
