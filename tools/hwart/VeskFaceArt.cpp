// The synthesizer's large pictures: the chassis behind the whole 1280 x 860
// face, and the lens (its glass and the reflection over it).

#include "tools/hwart/VeskArt.h"

#include <cmath>

namespace talvane::hwart::vesk
{
namespace
{
const juce::Colour chassisTop (0xff18191d);
const juce::Colour chassisBottom (0xff101114);
const juce::Colour ruleDark (0xff08090b);
const juce::Colour ruleLight (0xff24262c);

// A dark line directly above a lighter one, as the plug-in's own rules.
void chassisRule (juce::Graphics& g, float x, float y, float width)
{
    // The given y is the border between the two rows: for y = 48 the dark row is 47 to 48 and the
    // light one 48 to 49.
    g.setColour (ruleDark);
    g.fillRect (x, y - 1.0f, width, 1.0f);
    g.setColour (ruleLight);
    g.fillRect (x, y, width, 1.0f);
}

// A panel sunk into the chassis: darker fill, shaded top edge, lit bottom edge.
void sunkenPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    // The shade ends 10 px below the top edge whatever the panel's height; further down the fill
    // adds nothing.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + 10.0f, false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A 0.5 px stroke on an outline pulled in by 0.25 px stays exactly within the area.
    g.drawRoundedRectangle (area.reduced (0.25f), corner, 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // The lit line lies in the pixel row just below the panel, on the chassis, so it reads as the
    // far lip of the recess. It is shortened by the corner radius at both ends.
    g.drawLine (area.getX() + corner, area.getBottom() + 0.5f, area.getRight() - corner, area.getBottom() + 0.5f, 1.0f);
}

// A panel standing slightly proud: faint top light, darker base line.
void raisedPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1d22), 0.0f, area.getY(), juce::Colour (0xff15161a),
                                             0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    // Unlike the sunken panel's line, this one lies inside the area, in its first pixel row.
    g.drawLine (area.getX() + corner, area.getY() + 0.5f, area.getRight() - corner, area.getY() + 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (area, corner, 0.6f);
}

// The angle, in radians clockwise from up, turns only the slot. The shading stays put, so
// differently turned screws still look lit from the same side.
void screw (juce::Graphics& g, juce::Point<float> c, float angle)
{
    softDisc (g, c.translated (0.0f, 0.6f), 3.2f, 1.5f, juce::Colours::black.withAlpha (0.55f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d53), c.x - 1.5f, c.y - 2.0f,
                                             juce::Colour (0xff16171a), c.x + 1.5f, c.y + 2.5f, false));
    g.fillEllipse (c.x - 3.0f, c.y - 3.0f, 6.0f, 6.0f);
    g.setColour (juce::Colour (0xff0a0a0c));
    // Two opposite points at radius 2.2 give a slot 4.4 px long through the centre, short of the
    // head's 3 px radius.
    g.drawLine ({ onCircle (c, 2.2f, angle), onCircle (c, 2.2f, angle + juce::MathConstants<float>::pi) }, 0.8f);
}

void drawChassis (juce::Graphics& g)
{
    // These must match the size passed in addFaceArt, since every position below is in that space.
    const float w = 1280.0f, h = 860.0f;
    g.setGradientFill (juce::ColourGradient (chassisTop, 0.0f, 0.0f, chassisBottom, 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);

    // Header and rail bands.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff1e1f24), 0.0f, 0.0f, juce::Colour (0xff17181c), 0.0f, 48.0f, false));
    g.fillRect (0.0f, 0.0f, w, 48.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.setColour (juce::Colour (0xff131418));
    g.fillRect (0.0f, 48.0f, w, 48.0f);

    // The glass bay on the left, the page panel and the sill on the right.
    sunkenPanel (g, { 20.0f, 100.0f, 616.0f, 616.0f }, 12.0f, juce::Colour (0xff0d0e11));
    raisedPanel (g, { 644.0f, 100.0f, 616.0f, 392.0f }, 6.0f);
    raisedPanel (g, { 644.0f, 500.0f, 616.0f, 214.0f }, 6.0f);

    // Performance strip: cheeks either side of the sunken key bed.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff141519), 0.0f, 720.0f, juce::Colour (0xff0d0e11), 0.0f, h, false));
    // The strip is filled before the cheeks and the bed because it covers the full width and would
    // paint over them.
    g.fillRect (0.0f, 720.0f, w, 140.0f);
    raisedPanel (g, { 6.0f, 726.0f, 124.0f, 128.0f }, 6.0f);
    raisedPanel (g, { 1150.0f, 726.0f, 124.0f, 128.0f }, 6.0f);
    // The bed is 1012 px wide, 4 px more than the 36 white keys of 28 px.
    sunkenPanel (g, { 134.0f, 720.0f, 1012.0f, 140.0f }, 4.0f, juce::Colour (0xff08090b));

    // The rules come after the fills. The one at 720 has its light row at 720 to 721, which the
    // strip's fill would otherwise hide.
    chassisRule (g, 0.0f, 48.0f, w);
    chassisRule (g, 0.0f, 96.0f, w);
    chassisRule (g, 0.0f, 720.0f, w);
    chassisRule (g, 648.0f, 494.0f, 608.0f);

    // Naming the tuple type in the first row lets the compiler deduce the list, so the others can
    // be plain braces. Each row is x, y and slot angle, and the points fall near the outer corners
    // of the two cheeks.
    for (const auto& [x, y, a] : { std::tuple<float, float, float> (12.0f, 736.0f, 0.4f),
                                   { 12.0f, 844.0f, 1.1f },
                                   { 1268.0f, 736.0f, 2.0f },
                                   { 1268.0f, 844.0f, 0.7f } })
        screw (g, { x, y }, a);

    // A faint vignette keeps the eye inside the face.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, w / 2.0f, h / 2.0f,
                                   juce::Colours::black.withAlpha (0.28f), 0.0f, 0.0f, true);
    vignette.addColour (0.6, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (0.0f, 0.0f, w, h);
}

// The lens: 528 design px, its glass a disc of radius 240 about the centre.
constexpr float kLensSize = 528.0f;
// With the bezel 22 px wider, the lens reaches 262 px from the centre, 2 px inside the 264 px half
// width. A larger radius needs a larger kLensSize too.
constexpr float kLensRadius = 240.0f;

// Painted from the back forwards in shrinking discs: each opaque disc covers the middle of the one
// before and leaves only a ring of it. Changing the order would hide the inner layers.
void drawLensStatic (juce::Graphics& g)
{
    const juce::Point<float> c (kLensSize / 2.0f, kLensSize / 2.0f);
    const float r = kLensRadius;
    softDisc (g, c.translated (0.0f, 4.0f), r + 20.0f, 6.0f, juce::Colours::black.withAlpha (0.7f));

    // Bezel: brushed ring lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3f45), c.x, c.y - r - 22.0f, juce::Colour (0xff0c0d10),
                                             c.x, c.y + r + 22.0f, false));
    g.fillEllipse (c.x - r - 22.0f, c.y - r - 22.0f, 2.0f * (r + 22.0f), 2.0f * (r + 22.0f));
    for (int i = 0; i < 90; ++i)
    {
        // The 90 strokes stand 4 degrees apart. Angle 0 is straight up, so the cosine makes them
        // strongest at the top (alpha 0.038) and weakest at the bottom (0.018).
        const float a = juce::MathConstants<float>::twoPi * (float)i / 90.0f;
        g.setColour (juce::Colours::white.withAlpha (0.018f + 0.02f * (0.5f + 0.5f * std::cos (a))));
        // The strokes run from radius 244 to 260, clear of both the dark gap round the glass and
        // the bezel's outer edge.
        g.drawLine ({ onCircle (c, r + 4.0f, a), onCircle (c, r + 20.0f, a) }, 0.7f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawEllipse (c.x - r - 22.0f, c.y - r - 22.0f, 2.0f * (r + 22.0f), 2.0f * (r + 22.0f), 1.0f);

    // The glass.
    g.setColour (juce::Colour (0xff020203));
    // This disc is 3 px larger than the glass and remains as a dark gap between glass and bezel.
    g.fillEllipse (c.x - r - 3.0f, c.y - r - 3.0f, 2.0f * r + 6.0f, 2.0f * r + 6.0f);
    // The gradient's centre is up and to the left, and its radius is the distance between the two
    // points, about 1.3 r or 313 px. The glass therefore darkens unevenly towards the lower right.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2c30), c.x - 0.4f * r, c.y - 0.5f * r,
                                             juce::Colour (0xff060709), c.x + 0.3f * r, c.y + 0.6f * r, true));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    for (int ring = 1; ring <= 4; ++ring)
    {
        // The rings fall at radii 57.6, 115.2, 172.8 and 230.4. A fifth would be 288, outside the
        // glass.
        const float rr = r * 0.24f * (float)ring;
        g.setColour (juce::Colours::white.withAlpha (0.025f));
        g.drawEllipse (c.x - rr, c.y - rr, 2.0f * rr, 2.0f * rr, 0.6f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.03f));
    g.drawLine (c.x - r, c.y, c.x + r, c.y, 0.6f);
    g.setColour (juce::Colour (0xff24262c));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f);
}

void drawLensReflect (juce::Graphics& g)
{
    const juce::Point<float> c (kLensSize / 2.0f, kLensSize / 2.0f);
    const float r = kLensRadius;
    juce::Path glass;
    glass.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    // The sheen's ellipse begins at 1.02 r, almost 5 px above the glass, so without this clip it
    // would spill onto the bezel.
    g.reduceClipRegion (glass);

    // A broad soft sheen over the upper glass and a thin specular arc.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.075f), c.x, c.y - r,
                                             juce::Colours::transparentWhite, c.x, c.y - 0.1f * r, false));
    g.fillEllipse (c.x - 0.9f * r, c.y - 1.02f * r, 1.8f * r, 1.1f * r);
    juce::Path arc;
    // The angles are radians clockwise from the top, so the arc lies on the upper left, from about
    // 77 to 20 degrees left of up, 7 px inside the rim.
    arc.addCentredArc (c.x, c.y, r - 7.0f, r - 7.0f, 0.0f, -1.35f, -0.35f, true);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void addFaceArt (ArtFolder& art)
{
    // All three pictures are also written at the larger scale. The two lens layers share one size
    // and centre, so they can be laid over each other without an offset.
    art.image ("chassis_static", 1280.0f, 860.0f, drawChassis, true);
    art.image ("lens_static", kLensSize, kLensSize, drawLensStatic, true);
    art.image ("lens_reflect", kLensSize, kLensSize, drawLensReflect, true);
}
} // namespace talvane::hwart::vesk
