/*
 * Draws the product's rotary knobs and its value labels. A knob is painted from back to front:
 * hover halo, body image, ticks, track, value arc, pointer and end dot, all placed by
 * knobGeometry. Two optional slider properties, written by the bus page, brighten the arc colours
 * and blend them toward blue, so the drawing needs no link to the page itself.
 */
#include "products/fennock/ui/FennockLookAndFeel.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/PressedValueLabel.h"

#include <cmath>

namespace fennock
{
namespace
{
// Angles start at the top and grow clockwise, as in JUCE's arcs: 0 is straight up and a quarter
// turn points right. Points and arcs given the same angle therefore meet.
juce::Point<float> onCircle (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// Scales brightness alone and stops at 1, so a colour that is already at full brightness does not
// change.
juce::Colour brighter (juce::Colour c, float factor)
{
    return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), std::min (1.0f, c.getBrightness() * factor),
                                  c.getFloatAlpha());
}

// The rounded ends reach half the thickness beyond from and to.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// The shared helper reports whether it drew the label. If it did not, the base class draws it in
// the ordinary way.
void FennockLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (!vantor4::glass::drawPressedValueLabel (g, label, accentLight))
        GlassLookAndFeel::drawLabel (g, label);
}

// Fits a square into the bounds less 6 px on each side. For 73 by 73 at the origin the centre is
// (36.5, 36.5), the arc radius 30.5 - 4.5 = 26 and the body radius 17.16. Very small bounds give a
// negative arc radius, which the caller has to check for.
FennockLookAndFeel::KnobGeometry FennockLookAndFeel::knobGeometry (float x, float y, float width, float height)
{
    const float w = std::max (0.0f, width - 12.0f), h = std::max (0.0f, height - 12.0f);
    const float side = std::min (w, h), r = side / 2.0f;
    const float arc = r - 4.5f;
    return { x + 6.0f + (w - side) / 2.0f + r, y + 6.0f + (h - side) / 2.0f + r, arc, 0.66f * arc };
}

void FennockLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float p, float a0,
                                           float a1, juce::Slider& slider)
{
    const auto k = knobGeometry ((float)x, (float)y, (float)width, (float)height);
    const float cx = k.cx, cy = k.cy, R = k.arcRadius, B = k.bodyRadius;
    if (R <= 0.0f)
        return;

    const auto* parent = slider.getParentComponent();
    // A slider with no parent still gets its halo. The wide ring has a radius of B + 3.5 and a
    // stroke of 7, so its inner edge lies right on the body's edge.
    if (slider.isEnabled() && (parent == nullptr || parent->isShowing()) && (slider.isMouseOverOrDragging()))
    {
        const float d = 2.0f * B;
        g.setColour (accent.withAlpha (10.0f / 255.0f));
        g.drawEllipse (juce::Rectangle<float> (d + 7.0f, d + 7.0f).withCentre ({ cx, cy }), 7.0f);
        g.setColour (accentLight.withAlpha (26.0f / 255.0f));
        g.drawEllipse (juce::Rectangle<float> (d + 1.6f, d + 1.6f).withCentre ({ cx, cy }), 1.2f);
    }

    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // Sliders that lack these properties read as 0, which leaves both accent colours as they are.
    const float warm = (float)(double)slider.getProperties().getWithDefault (pushWarmProperty, 0.0);
    const float flood = (float)(double)slider.getProperties().getWithDefault (pushFloodProperty, 0.0);
    auto a1Colour = brighter (accent, 1.0f + 0.25f * warm);
    auto a2Colour = brighter (accentLight, 1.0f + 0.25f * warm);
    if (flood > 0.001f)
    {
        const auto cool = mixHsb (palette::busAccent, palette::blue, 0.94f);
        a1Colour = mixHsbDipped (a1Colour, cool, flood);
        a2Colour = mixHsbDipped (a2Colour, palette::lightened (cool, 0.2f), flood);
    }

    auto& body = knobImage (std::max (10, juce::roundToInt (2.0f * B)), displayScale (g));
    if (body.isValid())
    {
        // The image is requested for the display's scale, so its pixel width is divided by the
        // same scale to get back to logical size.
        const float size = (float)body.getWidth() / displayScale (g);
        g.drawImage (body, juce::Rectangle<float> (size, size).withCentre ({ cx, cy }));
    }

    if (drawsTicks (k))
    {
        // The outer end stops 5 px short of the arc on small knobs. With an arc radius of 26 and a
        // body of 17.16, the ticks run from 19.66 to 21.
        const float inner = B + 2.5f, outer = std::min (R - 5.0f, B + 5.8f);
        for (int i = 0; i <= 20; ++i)
        {
            const float angle = a0 + (float)i * (a1 - a0) / 20.0f;
            // Of the 21 ticks, every fifth one is stronger, which marks the two ends, the quarters
            // and the middle.
            g.setColour (palette::dimText.withAlpha (i % 5 == 0 ? 0.55f : 0.32f));
            g.drawLine ({ onCircle (cx, cy, inner, angle), onCircle (cx, cy, outer, angle) }, 1.0f);
        }
    }

    g.setColour (palette::track.withAlpha (230.0f / 255.0f));
    strokeArc (g, cx, cy, R, a0, a1, 1.6f);

    const float v = a0 + p * (a1 - a0);
    float from = a0, to = v;
    bool drawArc = p >= 0.004f;
    if (bipolar)
    {
        // A range that crosses zero is drawn outward from the middle of the sweep, where zero lies
        // on a symmetric linear range. At p = 0.5 the two angles meet and no arc is drawn.
        const float m = (a0 + a1) / 2.0f;
        g.setColour (palette::dimText);
        g.drawLine ({ onCircle (cx, cy, R - 3.0f, m), onCircle (cx, cy, R + 3.0f, m) }, 1.2f);
        from = std::min (v, m);
        to = std::max (v, m);
        drawArc = std::abs (v - m) >= 0.012f;
    }

    if (drawArc)
    {
        // A wide, faint stroke goes down first as the glow, and the narrow gradient stroke is laid
        // on top of it.
        g.setColour (a1Colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.13f + 0.1f * warm)));
        strokeArc (g, cx, cy, R, from, to, 9.0f);
        g.setGradientFill ({ a1Colour.withMultipliedAlpha (0.8f), cx - R, cy + R, a2Colour.withMultipliedAlpha (0.8f),
                             cx + R, cy - R, false });
        strokeArc (g, cx, cy, R, from, to, 3.0f);
    }

    g.setColour (palette::light.withAlpha (235.0f / 255.0f));
    g.drawLine ({ onCircle (cx, cy, 0.45f * B, v), onCircle (cx, cy, 0.88f * B, v) }, 2.0f);

    // Drawn after the arc so that the dot covers its rounded end. It also appears when the value
    // is too small for an arc.
    const auto dot = onCircle (cx, cy, R, v);
    g.setColour (a2Colour.withAlpha (71.0f / 255.0f));
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (dot));
    g.setColour (a2Colour.withMultipliedAlpha (0.9f));
    g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre (dot));
}
} // namespace fennock
