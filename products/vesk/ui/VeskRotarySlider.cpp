// VeskLookAndFeel's plain rotary slider: ticks, track, value arc with its
// glow, the knob body picture and the pointer.

#include "products/vesk/ui/VeskLookAndFeel.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtLocator.h"

#include <cmath>
#include <map>
#include <mutex>

namespace vesk::ui
{
namespace
{
// The knob body picture, read once per process.
const juce::Image& knobBodyPicture()
{
    // A failed load leaves the picture invalid for the rest of the process, since call_once does
    // not run again; knobBodyAt then returns an invalid image and the slider is drawn without a
    // body.
    static std::once_flag once;
    static juce::Image picture;
    std::call_once (once,
                    []
                    {
                        const auto image = art::loadImage ("knob_body.png");
                        if (image.isValid())
                            picture = juce::SoftwareImageType().convert (image);
                    });
    return picture;
}

// The body resampled per (4 x body diameter, 4 x pixel scale), at most 25
// entries, emptied when it grows past 24. Message thread only.
juce::Image knobBodyAt (float bodyDiameter, float pixelScale)
{
    static std::map<std::pair<int, int>, juce::Image> cache;
    const auto& picture = knobBodyPicture();
    if (!picture.isValid())
        return {};
    // Rounding to quarter steps lets nearly equal sizes share an entry: diameters 50.0 and 50.1
    // both give 200. The entry keeps the size it was first made for, so callers should measure the
    // image instead of working out its side again.
    const std::pair<int, int> key (juce::roundToInt (4.0f * bodyDiameter), juce::roundToInt (4.0f * pixelScale));
    if (const auto it = cache.find (key); it != cache.end())
        return it->second;
    if (cache.size() > 24)
        cache.clear();
    // The side is in device pixels: a body of 50 at scale 2 gives 160. The floor of 8 keeps the
    // rescale from being asked for an empty image.
    const int side = juce::jmax (8, juce::roundToInt (1.6f * bodyDiameter * pixelScale));
    auto image = picture.rescaled (side, side, juce::Graphics::highResamplingQuality);
    cache[key] = image;
    // juce::Image shares its pixels by reference count, so an image already handed out stays valid
    // when the cache is emptied.
    return image;
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::Colour withAlphaByte (juce::uint32 argb, int alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8)alpha);
}
} // namespace

// Works inwards from the edge: tick band, track, gap, body. For a 100 x 100 box the tick band is
// 10, the track 5.4 wide with its outer radius at 39, its middle at 36.3 and its inner edge at
// 33.6; a gap of 4 then leaves a body radius of 29.6.
RotaryGeometry rotaryGeometry (float width, float height)
{
    RotaryGeometry r;
    r.diameter = juce::jmin (width, height);
    // Only the diameter is filled in here and the rest stays zero, so callers must test `drawn`
    // before using the other sizes.
    if (r.diameter < 8.0f)
        return r;
    r.drawn = true;
    r.diameter = juce::jmin (r.diameter, 220.0f);
    const float d = r.diameter;
    r.small = d < 48.0f;
    r.ticks = d >= 96.0f;
    r.tickBand = r.ticks ? juce::jlimit (7.0f, 13.0f, 0.1f * d) : 0.0f;
    if (r.small)
    {
        // The lower limits keep the track and gap visible on tiny knobs. A diameter of 40 is above
        // both limits: track 3.6, outer radius 19, gap 2.2, body radius 13.2.
        r.trackWidth = juce::jmax (0.09f * d, 2.4f);
        r.outerRadius = d / 2.0f - 1.0f;
        r.gap = juce::jmax (0.055f * d, 1.6f);
    }
    else
    {
        r.trackWidth = juce::jlimit (2.8f, 6.2f, 0.054f * d);
        r.outerRadius = d / 2.0f - r.tickBand - 1.0f;
        r.gap = juce::jlimit (2.5f, 5.0f, 0.04f * d);
    }
    r.trackRadius = r.outerRadius - r.trackWidth / 2.0f;
    r.innerEdge = r.trackRadius - r.trackWidth / 2.0f;
    r.bodyRadius = r.innerEdge - r.gap;
    r.bodyDiameter = 2.0f * r.bodyRadius;
    return r;
}

float valueArcAlpha (int state, bool small)
{
    // States other than 1 and 2 fall through to the rest opacity.
    if (state == 2)
        return 1.0f;
    if (state == 1)
        return small ? 0.55f : 0.62f;
    return small ? 0.38f : 0.5f;
}

std::optional<juce::Range<float>> valueArcAngles (bool bipolar, float proportion, float startAngle, float endAngle)
{
    // Linear in the proportion: from -2.4 to 2.4 rad, a proportion of 0.75 gives 1.2.
    const float a = startAngle + proportion * (endAngle - startAngle);
    if (bipolar)
    {
        const float middle = (startAngle + endAngle) / 2.0f;
        if (std::abs (a - middle) > 0.02f)
            return juce::Range<float> (middle, a);
        return std::nullopt;
    }
    // The arc is stroked with round caps, so even a tiny span would show as a dot; below the
    // threshold there is no arc at all. From -2.4 to 2.4 rad, a proportion of 0.5 spans -2.4 to 0.
    if (proportion > 0.004f)
        return juce::Range<float> (startAngle, a);
    return std::nullopt;
}

// Paints from back to front, so the order of the blocks matters: ticks, track, value arc, body
// picture, rim light, pointer. Every size comes from rotaryGeometry, and the knob is centred in
// the box even when that is not square.
void VeskLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    const auto geo = rotaryGeometry ((float)width, (float)height);
    if (!geo.drawn)
        return;

    const float cx = (float)x + (float)width * 0.5f;
    const float cy = (float)y + (float)height * 0.5f;
    // Device pixels per logical pixel, used to make the body picture at the resolution it is shown
    // at; never below 1.
    const float ps = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const float a = startAngle + proportion * (endAngle - startAngle);

    const auto& forced = slider.getProperties()["v4ForceState"];
    int state = slider.isMouseButtonDown() ? 2 : slider.isMouseOverOrDragging() ? 1 : 0;
    // A missing or negative property leaves the mouse state in place.
    if (!forced.isVoid() && (int)forced >= 0)
        state = (int)forced;
    // The colour is stored as an int because a var has no unsigned 32-bit type. Opaque ARGB values
    // come out negative, and the cast back to uint32 restores the same bits.
    const auto& hueProperty = slider.getProperties()["veskHue"];
    const auto hue =
        hueProperty.isVoid() ? juce::Colour (palette::accent) : juce::Colour ((juce::uint32) (int)hueProperty);
    const bool small = geo.small;
    const float tw = geo.trackWidth;
    const float rt = geo.trackRadius;
    const float rb = geo.bodyRadius;

    // Angles run clockwise from 12 o'clock, as in addCentredArc: 0 gives the point above the
    // centre and pi / 2 the point to its right. Screen y grows downwards, hence the minus on the
    // cosine.
    const auto at = [cx, cy] (float radius, float angle)
    { return juce::Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle)); };
    const auto arc = [cx, cy] (float radius, float from, float to)
    {
        juce::Path path;
        path.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
        return path;
    };

    // Ticks.
    if (geo.ticks)
        for (int k = 0; k <= 20; ++k)
        {
            // Ticks 0, 5, 10, 15 and 20 are the major ones, so both ends and the middle of the
            // travel get one.
            const bool major = k % 5 == 0;
            const float angle = startAngle + (float)k * (endAngle - startAngle) / 20.0f;
            const float r0 = geo.outerRadius + 2.0f;
            // At diameter 100 the ticks start at radius 41; major ones end at 48 and minor ones at
            // 45.5, inside the box's 50.
            const float r1 = r0 + geo.tickBand - (major ? 3.0f : 5.5f);
            g.setColour (withAlphaByte (0xffe8e4dc, major ? 199 : 102));
            g.drawLine ({ at (r0, angle), at (r1, angle) }, major ? 1.3f : 1.0f);
        }

    // Track with its two edges.
    g.setColour (juce::Colour (0xff0a0c10));
    g.strokePath (arc (rt, startAngle, endAngle), roundStroke (tw));
    g.setColour (withAlphaByte (0xff000000, 140));
    g.strokePath (arc (geo.innerEdge, startAngle, endAngle), roundStroke (0.8f));
    g.strokePath (arc (rt + tw / 2.0f, startAngle, endAngle), roundStroke (0.8f));

    // Rim shading against a light a little left of 12 o'clock.
    const float light = std::atan2 (-0.17f, 0.985f);
    const float pi = juce::MathConstants<float>::pi;
    g.setColour (withAlphaByte (0xff000000, 89));
    // Dark on the lit side and light on the opposite side makes the track look sunk into the
    // panel. The half-pixel offsets keep the two strokes on either side of the track's outer edge.
    g.strokePath (arc (rt + tw / 2.0f - 0.5f, light - 1.4f, light + 1.4f), roundStroke (1.1f));
    g.setColour (withAlphaByte (0xffffffff, 20));
    g.strokePath (arc (rt + tw / 2.0f + 0.5f, light + pi - 1.2f, light + pi + 1.2f), roundStroke (1.0f));

    // Value arc.
    const auto& range = slider.getRange();
    // Both comparisons are strict, so a range that starts or ends at zero fills from the start
    // angle.
    const bool bipolar = range.getStart() < 0.0 && range.getEnd() > 0.0;
    if (const auto span = valueArcAngles (bipolar, proportion, startAngle, endAngle))
    {
        const auto valuePath = arc (rt, span->getStart(), span->getEnd());
        const float v = valueArcAlpha (state, small);
        if (state == 2 && !small)
        {
            juce::Path ring;
            ring.addEllipse (cx - (rt + 1.1f * tw), cy - (rt + 1.1f * tw), 2.0f * (rt + 1.1f * tw),
                             2.0f * (rt + 1.1f * tw));
            ring.addEllipse (cx - (rt - 1.1f * tw), cy - (rt - 1.1f * tw), 2.0f * (rt - 1.1f * tw),
                             2.0f * (rt - 1.1f * tw));
            // Even-odd filling turns the inner ellipse into a hole, which makes the clip a ring
            // around the track instead of a full disc.
            ring.setUsingNonZeroWinding (false);
            // Restores the clip at the end of this block; without it the arc and everything after
            // it would be confined to the ring.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (ring);
            g.setColour (hue.withAlpha ((juce::uint8)41));
            g.strokePath (valuePath, roundStroke (tw + 2.0f));
        }
        // Here the float overload of withAlpha is meant: v is 0..1, not a byte.
        g.setColour (hue.withAlpha (v));
        g.strokePath (valuePath, roundStroke (small ? 0.7f * tw : 0.55f * tw));
        if (!small)
        {
            g.setColour (hue.interpolatedWith (juce::Colours::white, 0.35f).withAlpha (v));
            g.strokePath (valuePath, roundStroke (0.26f * tw));
        }
        const auto end = at (rt, a);
        // A radial gradient that fades to nothing at this radius, so the circle filled below has
        // no visible rim.
        const float glowRadius = 1.6f * tw;
        const float glowAlpha = state == 2 ? 0.22f : state == 1 ? 0.18f : 0.12f;
        g.setGradientFill (juce::ColourGradient (hue.withAlpha (glowAlpha), end, hue.withAlpha (0.0f),
                                                 end.translated (glowRadius, 0.0f), true));
        g.fillEllipse (end.x - glowRadius, end.y - glowRadius, 2.0f * glowRadius, 2.0f * glowRadius);
    }

    // Knob body picture, with its own shadow, 1.6 x the body wide.
    if (const auto body = knobBodyAt (geo.bodyDiameter, ps); body.isValid())
    {
        // The image is in device pixels, so dividing by the scale gives its logical width: 160
        // pixels at scale 2 cover 80. The transform's 1 / ps undoes the context's scale, so the
        // picture is not resampled a second time.
        const float side = (float)body.getWidth() / ps;
        juce::Graphics::ScopedSaveState state2 (g);
        // JUCE applies the current fill's opacity to images, and the fill was last set for a
        // translucent stroke or glow.
        g.setOpacity (1.0f);
        g.drawImageTransformed (
            body, juce::AffineTransform::scale (1.0f / ps).translated (cx - side / 2.0f, cy - side / 2.0f));
    }

    // Rim light in a pale tint of the hue.
    const auto tint = juce::Colour::fromHSV (hue.getHue(), hue.getSaturation() * 0.16f,
                                             juce::jmin (hue.getBrightness() * 0.4f + 0.55f, 1.0f), 1.0f);
    const auto rim = arc (rb - 0.6f, light - 0.7f, light + 0.7f);
    // Three strokes on one path, each narrower and more opaque than the last, build a light with
    // soft edges.
    for (const auto& [alpha, thickness] : { std::pair<int, float> (26, 1.8f), { 61, 1.2f }, { 128, 0.8f } })
    {
        g.setColour (tint.withAlpha ((juce::uint8)alpha));
        g.strokePath (rim, roundStroke (thickness));
    }

    // Only large knobs have room for this inner ring, a dark arc with a light one 1 px outside it.
    if (geo.diameter >= 150.0f)
    {
        g.setColour (withAlphaByte (0xff000000, 76));
        g.strokePath (arc (0.55f * rb, light - 1.9f, light + 1.9f), roundStroke (1.1f));
        g.setColour (withAlphaByte (0xffffffff, 18));
        g.strokePath (arc (0.55f * rb + 1.0f, light - 1.4f, light + 1.4f), roundStroke (1.0f));
    }

    // Pointer.
    const float w = small ? juce::jmax (0.17f * rb, 1.8f) : juce::jmax (0.095f * rb, 2.6f);
    const juce::Point<float> d (std::sin (a), -std::cos (a));
    // n is the unit normal of the pointer on the side facing the light. For a pointer to the
    // right, a = pi / 2, the test gives 0.985 and n is (0, -1), straight up.
    const juce::Point<float> n = d.x * 0.985f + d.y * -0.17f > 0.0f ? juce::Point<float> (-std::cos (a), -std::sin (a))
                                                                    : juce::Point<float> (std::cos (a), std::sin (a));
    const juce::Line<float> pointer (at (0.3f * rb, a), at (0.86f * rb, a));
    const auto shifted = [&pointer] (juce::Point<float> by)
    { return juce::Line<float> (pointer.getStart() + by, pointer.getEnd() + by); };

    // The widest stroke goes first, so that 0.9 px of it remains as a dark border on each side
    // once the pointer's face covers the middle.
    g.setColour (juce::Colour (0xd907090b));
    g.drawLine (pointer, w + 1.8f);
    g.setColour (withAlphaByte (0xffffffff, 102));
    g.drawLine (shifted (n * (w / 2.0f + 0.8f)), 0.7f);
    const float drop = juce::jmax (0.032f * rb, 1.1f);
    g.setColour (withAlphaByte (0xff000000, 76));
    // Shifted directly away from the light by at least 1.1 px; the face drawn later leaves only
    // the shifted edge showing.
    g.drawLine (shifted (juce::Point<float> (0.17f, 0.985f) * drop), w);
    if (state == 2 && !small)
    {
        g.setColour (hue.withAlpha ((juce::uint8)64));
        g.drawLine (pointer, w + 3.0f);
    }
    g.setColour ((state == 2 ? hue.interpolatedWith (juce::Colours::white, 0.55f) : juce::Colour (0xfff2ede8))
                     .withAlpha ((juce::uint8)235));
    // The face must follow the border, shadow and glow, as it hides their middle.
    g.drawLine (pointer, w);
    if (!small)
    {
        g.setColour (withAlphaByte (0xffffffff, state == 1 ? 102 : 71));
        // The minus puts this line on the edge away from the light, over the face; hover makes it
        // stronger.
        g.drawLine (shifted (n * -(w / 2.0f)), 0.7f);
    }
}
} // namespace vesk::ui
