/*
 * Paints the glass in layers, all clipped to the circle: scale, other filter's curve, shown
 * filter's halo and curve, then the draggable point with its readout. Paint measures first if
 * something changed, then passes one geometry to the helpers so that lines, labels and point share
 * the same mapping from frequency and level to pixels. Sizes are design units multiplied by the
 * geometry's scale.
 */
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/glass/GlassFilter.h"
#include "products/vesk/ui/type/Faces.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::glass
{
namespace glass_filter_paint
{
// Colours are ARGB. This one has zero alpha and would be invisible as it stands; paintScale sets
// the alpha for each level line.
constexpr juce::uint32 kLevelLine = 0x005a616c;
constexpr juce::uint32 kOtherCurve = 0x8c828a96;
constexpr juce::uint32 kHalo = 0x38e8402c;
constexpr juce::uint32 kCurveOn = 0xf0ffede9;
constexpr juce::uint32 kCurveOff = 0xcc828a96;
constexpr juce::uint32 kHoverFill = 0x8ce8402c;

// Half the circle's width at height y: with radius 240 and y 144 from the centre it is 192.
// Heights outside the circle give 0 instead of the root of a negative number.
float halfChord (const FilterGlassGeometry& geo, float y)
{
    return std::sqrt (std::max (0.0f, geo.radius * geo.radius - (y - geo.cy) * (y - geo.cy)));
}

juce::Rectangle<int> roundedRect (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}
} // namespace glass_filter_paint

juce::String GlassFilter::readoutText() const
{
    return format::frequency (filterParam ("Cutoff")).joined() + "   " +
           format::percent (filterParam ("Reso")).joined();
}

void GlassFilter::paintScale (juce::Graphics& g, const FilterGlassGeometry& geo)
{
    using namespace glass_filter_paint;
    const float s = geo.s;
    // Lines never get thinner than one pixel, however small the glass is.
    const float line = std::max (s, 1.0f);

    for (const auto& [db, alpha] : { std::pair<float, int>{ 0.0f, 115 }, std::pair<float, int>{ -24.0f, 56 } })
    {
        // Rounding y to a whole pixel keeps the thin line from blurring over two rows. It ends 12
        // units short of the circle on both sides.
        const float y = (float)juce::roundToInt (geo.yOf (db));
        const float half = halfChord (geo, y) - 12.0f * s;
        g.setColour (juce::Colour (kLevelLine).withAlpha ((juce::uint8)alpha));
        g.fillRect (juce::Rectangle<float> (geo.cx - half, y, 2.0f * half, line));
    }

    g.setFont (type::regularFont (10.0f * s));
    g.setColour (juce::Colour (palette::slate));
    const std::pair<float, const char*> ticks[] = { { 100.0f, "100" }, { 1000.0f, "1k" }, { 10000.0f, "10k" } };
    for (const auto& [hz, label] : ticks)
    {
        const float x = (float)juce::roundToInt (geo.xOfFrequency (hz));
        // The tick is 7 units tall, from 3 above the 0 dB line to 4 below it.
        g.fillRect (juce::Rectangle<float> (x, (float)juce::roundToInt (geo.yOf (0.0f)) - 3.0f * s, line, 7.0f * s));
        g.drawText (label, roundedRect (x - 20.0f * s, geo.yOf (-24.0f) + 8.0f * s, 40.0f * s, 12.0f * s),
                    juce::Justification::centred, false);
    }
    for (const auto& [db, label] : { std::pair<float, juce::String>{ 0.0f, "0 dB" },
                                     std::pair<float, juce::String>{ -24.0f, format::trueMinus ("-24") } })
    {
        const float y = geo.yOf (db);
        // The label starts 20 units inside the circle's edge at that level, so it follows the
        // curve of the glass.
        g.drawText (label, roundedRect (geo.cx - halfChord (geo, y) + 20.0f * s, y - 13.0f * s, 40.0f * s, 12.0f * s),
                    juce::Justification::centredLeft, false);
    }
}

void GlassFilter::paintPoint (juce::Graphics& g, const FilterGlassGeometry& geo)
{
    using namespace glass_filter_paint;
    const float s = geo.s;
    const bool on = filterParam ("On") > 0.5f;
    const auto p = pointPosition();
    const auto disc = juce::Rectangle<float> (10.0f * s, 10.0f * s).withCentre (p);

    // Dragging takes precedence over hovering, since both flags can be set at once.
    g.setColour (juce::Colour (dragging ? palette::accent : hovered ? kHoverFill : palette::ink));
    g.fillEllipse (disc);
    auto ring = juce::Colour (on ? palette::warmWhite : palette::mist);
    if (!dragging && !hovered)
        ring = ring.withAlpha ((juce::uint8)224);
    g.setColour (ring);
    g.drawEllipse (disc, 1.4f * s);

    if (!dragging && !hovered)
        return;

    const auto text = readoutText();
    const auto font = type::regularFont (11.0f * s);
    const float tw = font.getStringWidthFloat (text) + 4.0f * s;
    // The text is centred on the point, then held within 0.8 of the radius. With centre 264,
    // radius 240 and a width of 80, left stays between 72 and 376.
    float left = p.x - tw / 2.0f;
    if (left < geo.cx - 0.8f * geo.radius)
        left = geo.cx - 0.8f * geo.radius;
    else if (left > geo.cx + 0.8f * geo.radius - tw)
        left = geo.cx + 0.8f * geo.radius - tw;
    // The readout sits above the point, but below it near the top of the glass. At scale 1 with
    // centre 264 and radius 240 the switch is at y = 192: a point at 180 puts the text at 192, one
    // at 200 puts it at 174.
    const float top = p.y < geo.cy - 0.3f * geo.radius ? p.y + 12.0f * s : p.y - 26.0f * s;
    g.setFont (font);
    g.setColour (juce::Colour (palette::snow));
    g.drawText (text, roundedRect (left, top, tw, 14.0f * s), juce::Justification::centredLeft, false);
}

void GlassFilter::paint (juce::Graphics& g)
{
    using namespace glass_filter_paint;
    // Must come before the curves, because they read the stored responses directly instead of
    // through response().
    measureIfDirty();
    const auto geo = geometry();
    const float s = geo.s;

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path lens;
    lens.addEllipse (geo.cx - geo.radius, geo.cy - geo.radius, 2.0f * geo.radius, 2.0f * geo.radius);
    g.reduceClipRegion (lens);

    paintScale (g, geo);

    // Swaps 1 and 2. The other curve is drawn first so that the shown one lies over it.
    const int other = 3 - shown;
    if (filterParam ("On", other) > 0.5f)
    {
        g.setColour (juce::Colour (kOtherCurve));
        g.strokePath (curvePath (responses[(size_t)other - 1]),
                      juce::PathStrokeType (s, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    const bool on = filterParam ("On") > 0.5f;
    const auto curve = curvePath (responses[(size_t)shown - 1]);
    // The wide halo goes under the curve and appears only while the filter is on.
    if (on)
    {
        g.setColour (juce::Colour (kHalo));
        g.strokePath (curve,
                      juce::PathStrokeType (5.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (juce::Colour (on ? kCurveOn : kCurveOff));
    g.strokePath (curve, juce::PathStrokeType (on ? 1.6f * s : 1.2f * s, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    if (!isGlassModel())
        paintPoint (g, geo);
}
} // namespace vesk::ui::glass
