/*
 * Draws a rotary dial in two parts: a face of body image, ticks and track arc, then the value arc,
 * pointer and highlight ring over it. drawPrecisionDial takes the face from the kept pictures when
 * it can and otherwise draws it directly, while the parts that follow the slider are painted
 * afresh on each call. Both routes end in the same geometry function and the same face drawing, so
 * the value arc lands on the track either way.
 */
#include "shared/ui/PrecisionDial.h"

#include "shared/ui/KnobGeometry.h"
#include "shared/ui/OptionalTransparencyLayer.h"

#include <algorithm>
#include <cmath>

namespace vantor4::glass
{
namespace
{
constexpr juce::uint32 tickGrey = 0xff79818c;
constexpr juce::uint32 track = 0xff272c35;
constexpr juce::uint32 pointer = 0xfff2f5f8;
constexpr float disabledOpacity = 0.38f;

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    // Equal angles, as for the value arc at sliderPos 0, leave nothing to stroke.
    if (from == to)
        return;
    juce::Path p;
    // JUCE measures these angles in radians, clockwise from the top of the circle.
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void radialLine (juce::Graphics& g, float cx, float cy, float angle, float from, float to, float thickness)
{
    const auto a = pointOnCircle (cx, cy, from, angle);
    const auto b = pointOnCircle (cx, cy, to, angle);
    g.drawLine ({ a, b }, thickness);
}

// The body (from its image for the pixel scale k), the ticks and the track
// arc of a dial centred at (cx, cy).
void drawFace (juce::Graphics& g, const juce::Image& body, float k, float cx, float cy, float r, float startAngle,
               float endAngle)
{
    if (body.isValid())
    {
        // The image holds k pixels per logical unit, so an image 120 pixels wide at k 2 is drawn
        // 60 wide, centred on the dial.
        const float w = (float)body.getWidth() / k, h = (float)body.getHeight() / k;
        g.drawImage (body, { cx - w / 2.0f, cy - h / 2.0f, w, h }, juce::RectanglePlacement::stretchToFit);
    }

    for (int i = 0; i <= 16; ++i)
    {
        // Sixteen steps put the first and last ticks exactly on the ends of the track. Ticks grow
        // inwards from the ring radius, so major and minor ones share their outer end.
        const float angle = startAngle + (float)i * (endAngle - startAngle) / 16.0f;
        const bool major = i % 4 == 0;
        g.setColour (juce::Colour (tickGrey).withAlpha ((juce::uint8) (major ? 140 : 61)));
        radialLine (g, cx, cy, angle, r - (major ? 3.1f : 1.7f), r, 0.8f);
    }

    g.setColour (juce::Colour (track).withAlpha ((juce::uint8)0xcc));
    strokeArc (g, cx, cy, r, startAngle, endAngle, 1.5f);
}

// The face from its kept picture, which spans the dial and the body's image
// (it may reach past the dial); false where the caller draws it.
bool drawKeptFace (juce::Graphics& g, KnobFaces& faces, juce::Rectangle<int> dial, float startAngle, float endAngle,
                   PrecisionDialProportions proportions, const juce::Image& body)
{
    if (dial.isEmpty())
        return false;
    // Worked out from a corner at the origin, because the key below holds no position and the
    // picture must not depend on where the dial sits.
    const auto geo = precisionDialGeometry (0.0f, 0.0f, (float)dial.getWidth(), (float)dial.getHeight(), proportions);
    const float w = (float)body.getWidth(), h = (float)body.getHeight();
    // Image pixels count as logical units here, which holds because the caller comes this way only
    // at scale 1. A 40 by 40 dial with a 52-pixel body has its centre at 20, so the reach runs
    // from -6 to 46.
    auto reach = dial.withZeroOrigin();
    if (body.isValid())
        reach = reach.getUnion (juce::Rectangle<float> (geo.centreX - w / 2.0f, geo.centreY - h / 2.0f, w, h)
                                    .getSmallestIntegerContainer());

    // Together with the body, passed beside it, the key covers the inputs that vary the face. A
    // new input to drawFace that changes its pixels belongs here too.
    KnobFaces::Key key;
    key.width = dial.getWidth();
    key.height = dial.getHeight();
    key.startAngle = startAngle;
    key.endAngle = endAngle;
    key.shape = { proportions.ringInset, proportions.ringToBody };
    return faces.draw (g, dial, key, body, reach,
                       [&] (juce::Graphics& fg)
                       { drawFace (fg, body, 1.0f, geo.centreX, geo.centreY, geo.ringRadius, startAngle, endAngle); });
}
} // namespace

bool enabledWithParent (const juce::Component& c)
{
    auto* parent = c.getParentComponent();
    return c.isEnabled() && (parent == nullptr || parent->isEnabled());
}

PrecisionDialGeometry precisionDialGeometry (float x, float y, float width, float height,
                                             PrecisionDialProportions proportions)
{
    PrecisionDialGeometry geo;
    geo.centreX = x + width / 2.0f;
    geo.centreY = y + height / 2.0f;
    // With the default proportions a 60 by 80 dial gets a ring of 30 - 3 = 27 and a body of 20; a
    // 30 by 30 one gets a ring of 12 and a body held at 8 instead of 5.
    geo.ringRadius = std::min (width, height) / 2.0f - proportions.ringInset;
    geo.bodyRadius = std::max (8.0f, geo.ringRadius - proportions.ringToBody);
    return geo;
}

void drawPrecisionDial (juce::Graphics& g, GlassLookAndFeel& lookAndFeel, int x, int y, int width, int height,
                        float sliderPos, float startAngle, float endAngle, juce::Slider& slider,
                        PrecisionDialProportions proportions, KnobFaces* faces)
{
    juce::Graphics::ScopedSaveState saved (g);
    const bool dim = !enabledWithParent (slider);
    // One layer fades the finished dial as a whole; fading each part separately would let the
    // parts beneath show through those above.
    if (dim)
        g.beginTransparencyLayer (disabledOpacity);
    OptionalTransparencyLayer layer (&g, dim);

    const auto geo = precisionDialGeometry ((float)x, (float)y, (float)width, (float)height, proportions);
    const float cx = geo.centreX, cy = geo.centreY, r = geo.ringRadius, b = geo.bodyRadius;

    // The body is drawn at its logical size from an image rendered for the display's pixel scale.
    if (!g.getClipBounds().isEmpty())
    {
        // Kept at 1 or more, so the body image is not requested below its logical size when the
        // context scales down.
        const float k = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto& body = lookAndFeel.knobImage (juce::roundToInt (2.0f * b), k);
        // The null test has to come before faces is dereferenced. A false from drawKeptFace, as
        // for an empty dial, also ends in the direct drawing.
        if (faces == nullptr || k != 1.0f ||
            !drawKeptFace (g, *faces, { x, y, width, height }, startAngle, endAngle, proportions, body))
            drawFace (g, body, k, cx, cy, r, startAngle, endAngle);
    }

    // Position 0.75 between -2.4 and 2.4 gives 1.2.
    const float valueAngle = startAngle + sliderPos * (endAngle - startAngle);
    g.setColour (lookAndFeel.accent.withAlpha ((juce::uint8)0x26));
    // The wide, faint arc goes first, so the 2-unit arc drawn over its middle leaves 1.5 units of
    // glow on each side.
    strokeArc (g, cx, cy, r, startAngle, valueAngle, 5.0f);
    g.setColour (lookAndFeel.accentLight);
    strokeArc (g, cx, cy, r, startAngle, valueAngle, 2.0f);

    g.setColour (juce::Colour (pointer).withAlpha ((juce::uint8)0xf2));
    // Both ends are fractions of the body radius, so the pointer scales with the knob: a radius of
    // 20 puts it from 9.2 to 17.4.
    radialLine (g, cx, cy, valueAngle, 0.46f * b, 0.87f * b, 1.8f);

    // The true arguments count child components too, so the ring also shows while the slider's
    // text box has the focus or the mouse.
    if (slider.hasKeyboardFocus (true) || slider.isMouseOver (true))
    {
        g.setColour (lookAndFeel.accent.withAlpha ((juce::uint8)0x80));
        g.drawEllipse (cx - b, cy - b, 2.0f * b, 2.0f * b, 1.0f);
    }
}
} // namespace vantor4::glass
