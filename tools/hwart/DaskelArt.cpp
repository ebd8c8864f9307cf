// The vocal chain's artwork: knob film strips (91 large frames of 512 px,
// 61 small ones of 384 px), the latch button, the PRESETS plate, the
// reference jewel, the light spill under the screen and the toggle pair.
//
// Geometry the editor relies on: a knob's body radius is 0.3301 of the image
// width about (0.5, 0.48524), the pointer sweeping 135 degrees either side of
// straight up; a latch or plate face spans the middle 0.4967 of the image's
// width with its vertical centre at 0.4545 of the height; the jewel's dark
// disc is about 0.36 of the width in radius about the centre; the spill's
// glow lies in its top 72 %.

#include "tools/hwart/HwArt.h"

#include <cmath>
#include <cstdio>

namespace talvane::hwart
{
namespace
{
const juce::Colour daskelAccent (0xffd97e45);
const juce::Colour daskelCream (0xffe9e4da);
const juce::Colour daskelAmber (0xffffc48a);

constexpr float kPlateFaceWidth = 0.4967f;
// Both fractions turn into near-whole pixels at the sizes used here: a 612 px wide latch gets a
// 304 px face, a 572 px plate one of 284 px, and in both the centre falls at row 60 of 132.
constexpr float kPlateFaceCentreY = 0.4545f;

juce::Colour black (float alpha)
{
    return juce::Colours::black.withAlpha (alpha);
}

juce::Colour white (float alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

// The parts of a knob that do not turn: shadow, skirt body and cap.
void paintKnobBody (juce::Graphics& g, juce::Point<float> c, float r)
{
    // Eight 6 % black discs are stacked from 1.24 r down to 1.03 r and shifted down by 0.07 r.
    // Next to the body all eight overlap, giving about 39 % black, and at the rim only one is
    // left, so the shadow fades without a gradient.
    for (int i = 8; i >= 1; --i)
    {
        const float grow = r * (1.0f + 0.03f * (float)i);
        g.setColour (black (0.06f));
        g.fillEllipse (c.x - grow, c.y - grow + 0.07f * r, 2.0f * grow, 2.0f * grow);
    }

    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff34373d), c.x, c.y - r, juce::Colour (0xff08090b), c.x, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (black (0.8f));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 0.012f * r);

    const float cap = 0.78f * r;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5e66), c.x - 0.45f * cap, c.y - 0.55f * cap,
                                             juce::Colour (0xff15171b), c.x + 0.7f * cap, c.y + 0.8f * cap, true));
    g.fillEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);
    // Spun-metal rings.
    for (int ring = 1; ring <= 14; ++ring)
    {
        // The last ring has a radius of 14 * 0.066 = 0.924 of the cap, so all of them stay inside
        // its edge. Raising the ring count or the step past 1 / 0.066 would draw rings on the
        // skirt.
        const float rr = cap * 0.066f * (float)ring;
        g.setColour (white (ring % 2 == 0 ? 0.025f : 0.012f));
        g.drawEllipse (c.x - rr, c.y - rr, 2.0f * rr, 2.0f * rr, 0.006f * r);
    }
    // The sheen is part of the fixed body, so the light stays at the top of the cap while the
    // pointer turns beneath it.
    g.setGradientFill (
        juce::ColourGradient (white (0.18f), c.x, c.y - cap, white (0.0f), c.x, c.y + 0.1f * cap, false));
    g.fillEllipse (c.x - 0.72f * cap, c.y - 0.96f * cap, 1.44f * cap, 0.95f * cap);
    g.setColour (black (0.7f));
    g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 0.014f * r);
}

// The parts that turn: the knurled skirt edge and the pointer.
void paintKnobTurning (juce::Graphics& g, juce::Point<float> c, float r, float angle, bool hero)
{
    // The spacing is 6 degrees for 60 ridges and 9 degrees for 40. The strips step 270 / 90 = 3
    // and 270 / 60 = 4.5 degrees per frame, half a spacing in both cases, so the ridges visibly
    // move from frame to frame.
    const int ridges = hero ? 60 : 40;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        // The brightness follows the ridge's final direction, not its index, so the lit side stays
        // near 40 degrees left of the top (a = -0.7) while the ridges pass through it. The alpha
        // runs from 0.04 on the far side to 0.17 there.
        const float light = 0.5f + 0.5f * std::cos (a + 0.7f);
        g.setColour (white (0.04f + 0.13f * light));
        // Ridges run from 0.82 r to 0.985 r, which keeps them between the cap's edge at 0.78 r and
        // the body's rim.
        g.drawLine (juce::Line<float> (polar (c, 0.82f * r, a), polar (c, 0.985f * r, a)), 0.018f * r);
    }

    const float cap = 0.78f * r;
    const float width = (hero ? 0.05f : 0.065f) * r;
    const auto inner = polar (c, 0.28f * cap, angle), outer = polar (c, 0.93f * cap, angle);
    g.setColour (black (0.55f));
    // This wider, slightly longer dark line goes down first and shows as a border on both sides of
    // the pointer painted over it.
    g.drawLine (juce::Line<float> (inner, outer).withLengthenedEnd (0.02f * r), width * 1.8f);
    g.setColour (hero ? daskelCream.withAlpha (0.92f) : daskelCream);
    g.drawLine (juce::Line<float> (inner, outer), width);
    if (hero)
    {
        // The outer part of the large knob's pointer is painted again at the same width, from 0.66
        // of the cap to its end, so the accent fully covers the cream there.
        g.setColour (daskelAccent);
        g.drawLine (juce::Line<float> (polar (c, 0.66f * cap, angle), outer), width);
    }
    // A dot on the skirt edge in line with the pointer.
    const auto dot = polar (c, 0.9f * r, angle);
    const float d = (hero ? 0.035f : 0.045f) * r;
    g.setColour (hero ? daskelAccent : daskelCream.withAlpha (0.85f));
    g.fillEllipse (dot.x - d, dot.y - d, 2.0f * d, 2.0f * d);
}

// Draws lastFrame + 1 pictures of one knob and adds them to the group in order. lastFrame is the
// highest index, not the count, and must be above zero because the angle is divided by it. The
// format needs exactly one integer conversion, which receives the frame number.
void addDaskelStrip (std::vector<Resource>& group, const char* format, int size, int lastFrame, bool hero,
                     const Target& target)
{
    // At 512 px this gives a centre of about (256, 248.4) and a radius of 169; at 384 px the
    // radius is 126.8. The shadow reaches furthest, about 1.31 r below the centre, and still fits
    // in the picture.
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;
    auto body = blank (size, size);
    {
        juce::Graphics g (body);
        paintKnobBody (g, c, r);
    }
    for (int n = 0; n <= lastFrame; ++n)
    {
        // A juce::Image is a handle to shared pixels, so plain assignment would leave every
        // earlier pointer in the later frames. The deep copy lets the fixed parts be painted just
        // once per strip.
        auto frame = body.createCopy();
        juce::Graphics g (frame);
        // With lastFrame = 90, frame 0 points 135 degrees left, frame 45 straight up and frame 90
        // at 135 degrees right.
        paintKnobTurning (g, c, r, kStartAngle + kSweep * (float)n / (float)lastFrame, hero);
        add (group, juce::String::formatted (format, n), frame, target);
    }
}

// `down` is the pressed look, with a darker cap moved down. `lit` keeps the raised cap of `up` and
// changes only the lamp and the glow around the button.
enum class LatchLook
{
    up,
    down,
    lit
};

// The face rectangle of a plate picture: the middle 49.67 % of the width and
// the given height about 45.45 % of the image height.
juce::Rectangle<float> plateFace (int w, int h, float faceHeight)
{
    const float fw = kPlateFaceWidth * (float)w;
    // For the latch (612 x 132, face height 70) this gives x = 154, y = 25, width 304 and height
    // 70.
    return { 0.5f * ((float)w - fw), kPlateFaceCentreY * (float)h - 0.5f * faceHeight, fw, faceHeight };
}

// A latching push button: a dark cap in a bezel, a lamp line under its top
// edge that glows while latched.
juce::Image latchImage (LatchLook look)
{
    const int w = 612, h = 132;
    auto image = blank (w, h);
    juce::Graphics g (image);
    const auto face = plateFace (w, h, 70.0f);
    const bool down = look == LatchLook::down;
    // Only the cap and what is measured from it move by this amount. The bezel and shadow are
    // placed from `face`, so the button seems to sink into a frame that stays put.
    const float drop = down ? 3.0f : 0.0f;

    if (look == LatchLook::lit)
    {
        // Painted before the bezel and cap, so that they cover its middle. The glow's radius is
        // 0.62 of the face width while the filled area reaches 0.8 of it to each side, so it has
        // faded out before the left and right edges.
        g.setGradientFill (juce::ColourGradient (
            daskelAccent.withAlpha (0.28f), face.getCentreX(), face.getY() + 6.0f, daskelAccent.withAlpha (0.0f),
            face.getCentreX() + 0.62f * face.getWidth(), face.getY() + 6.0f, true));
        g.fillRect (face.expanded (0.3f * face.getWidth(), 26.0f));
    }

    g.setColour (black (0.45f));
    g.fillRoundedRectangle (face.expanded (5.0f).translated (0.0f, 4.0f), 12.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff262a30), 0.0f, face.getY() - 5.0f,
                                             juce::Colour (0xff0b0c0f), 0.0f, face.getBottom() + 5.0f, false));
    g.fillRoundedRectangle (face.expanded (5.0f), 12.0f);

    const auto cap = face.reduced (3.0f).translated (0.0f, drop);
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff25282e : 0xff363a41), 0.0f, cap.getY(),
                                             juce::Colour (down ? 0xff121418 : 0xff17191d), 0.0f, cap.getBottom(),
                                             false));
    g.fillRoundedRectangle (cap, 9.0f);
    g.setColour (white (down ? 0.05f : 0.14f));
    // The 10 px inset keeps this straight highlight clear of the cap's 9 px corner radius.
    g.fillRect (cap.getX() + 10.0f, cap.getY() + 1.5f, cap.getWidth() - 20.0f, 1.5f);
    g.setColour (black (0.8f));
    g.drawRoundedRectangle (cap, 9.0f, 2.0f);

    // Measured from the cap and not the face, so the lamp moves down with a pressed button.
    const juce::Rectangle<float> lamp (cap.getCentreX() - 0.32f * cap.getWidth(), cap.getY() + 7.0f,
                                       0.64f * cap.getWidth(), 4.0f);
    if (look == LatchLook::lit)
    {
        // The halo's radius is the lamp's half width plus 18 px, matching the 18 px by which the
        // filled shape is widened, so it reaches zero just at the ends. The plain amber set
        // afterwards is for the lamp itself, which both branches leave to the shared fill below.
        g.setGradientFill (juce::ColourGradient (daskelAmber.withAlpha (0.55f), lamp.getCentreX(), lamp.getCentreY(),
                                                 daskelAmber.withAlpha (0.0f), lamp.getRight() + 18.0f,
                                                 lamp.getCentreY(), true));
        g.fillRoundedRectangle (lamp.expanded (18.0f, 10.0f), 10.0f);
        g.setColour (daskelAmber);
    }
    else
    {
        g.setColour (juce::Colour (0xff2b2018));
    }
    g.fillRoundedRectangle (lamp, 2.0f);
    return image;
}

// The PRESETS plate: an engraved frame round a recessed dark face.
juce::Image presetPlateImage (bool down)
{
    const int w = 572, h = 132;
    auto image = blank (w, h);
    juce::Graphics g (image);
    const auto face = plateFace (w, h, 74.0f);
    // As on the latch, only the recessed face and its shading move; the frame, its shadow and the
    // screws stay where they are.
    const float drop = down ? 3.0f : 0.0f;

    g.setColour (black (0.4f));
    g.fillRoundedRectangle (face.expanded (4.0f).translated (0.0f, 5.0f), 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3e45), 0.0f, face.getY() - 4.0f,
                                             juce::Colour (0xff15171a), 0.0f, face.getBottom() + 4.0f, false));
    g.fillRoundedRectangle (face.expanded (4.0f), 10.0f);
    g.setColour (black (0.75f));
    g.drawRoundedRectangle (face.expanded (4.0f), 10.0f, 2.0f);

    const auto inner = face.reduced (8.0f).translated (0.0f, drop);
    g.setColour (juce::Colour (down ? 0xff07080a : 0xff0c0d10));
    g.fillRoundedRectangle (inner, 6.0f);
    // The same shape is filled a second time with black that fades out over its top 16 px. This
    // reads as the shadow of the frame's upper edge and makes the face look sunken.
    g.setGradientFill (
        juce::ColourGradient (black (0.7f), 0.0f, inner.getY(), black (0.0f), 0.0f, inner.getY() + 16.0f, false));
    g.fillRoundedRectangle (inner, 6.0f);
    g.setColour (white (down ? 0.04f : 0.09f));
    g.fillRect (inner.getX() + 6.0f, inner.getBottom(), inner.getWidth() - 12.0f, 1.5f);
    // Two small screws at the plate's ends.
    for (const float x : { face.getX() + 2.0f, face.getRight() - 2.0f })
    {
        // A screw reaches from 3.5 px outside the face's end to 7.5 px inside it. That fits on the
        // frame, whose outer edge is 4 px out and whose recess starts 8 px in, so a larger radius
        // would run over one of them.
        const float sr = 5.5f, cy = face.getCentreY();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d9096), x - 2.0f, cy - 2.0f,
                                                 juce::Colour (0xff2a2c30), x + 4.0f, cy + 4.0f, true));
        g.fillEllipse (x - sr, cy - sr, 2.0f * sr, 2.0f * sr);
        g.setColour (black (0.7f));
        g.fillRect (x - sr + 1.0f, cy - 0.8f, 2.0f * sr - 2.0f, 1.6f);
    }
    return image;
}

// The reference lamp: an amber jewel in a chrome bezel; lit, it glows out to
// the picture's edge.
juce::Image referenceJewelImage (bool lit)
{
    const int size = 384;
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, 0.5f * (float)size);
    // In pixels the bezel's radius is about 136 and the lamp's about 104, which leaves a chrome
    // ring some 32 px wide.
    const float bezel = 0.355f * (float)size, lamp = 0.27f * (float)size;

    if (lit)
    {
        // The gradient reaches zero at 192 px, the edge of the filled circle, so the glow ends
        // without a visible rim. The bezel covers its bright centre; what remains starts at about
        // 16 % alpha beside the chrome.
        g.setGradientFill (juce::ColourGradient (daskelAccent.withAlpha (0.55f), c.x, c.y,
                                                 daskelAccent.withAlpha (0.0f), c.x + 0.5f * (float)size, c.y, true));
        g.fillEllipse (0.0f, 0.0f, (float)size, (float)size);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd7dade), c.x - 0.5f * bezel, c.y - 0.6f * bezel,
                                             juce::Colour (0xff393c42), c.x + 0.6f * bezel, c.y + 0.7f * bezel, true));
    g.fillEllipse (c.x - bezel, c.y - bezel, 2.0f * bezel, 2.0f * bezel);
    g.setColour (black (0.75f));
    g.drawEllipse (c.x - bezel, c.y - bezel, 2.0f * bezel, 2.0f * bezel, 3.0f);

    const juce::Colour inner = lit ? juce::Colour (0xffffd29a) : juce::Colour (0xff4a2a14);
    const juce::Colour outer = lit ? juce::Colour (0xffc9541c) : juce::Colour (0xff180b05);
    // The gradient's centre lies up and left of the jewel's, and its end point lies outside the
    // disc, so the rim comes close to the outer colour without quite reaching it.
    g.setGradientFill (
        juce::ColourGradient (inner, c.x - 0.2f * lamp, c.y - 0.25f * lamp, outer, c.x + lamp, c.y + lamp, true));
    g.fillEllipse (c.x - lamp, c.y - lamp, 2.0f * lamp, 2.0f * lamp);
    for (int i = 0; i < 16; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * (float)i / 16.0f;
        g.setColour (white (lit ? 0.14f : 0.05f));
        g.drawLine (juce::Line<float> (polar (c, 0.3f * lamp, a), polar (c, 0.95f * lamp, a)), 2.0f);
    }
    g.setColour (white (lit ? 0.75f : 0.28f));
    g.fillEllipse (c.x - 0.55f * lamp, c.y - 0.7f * lamp, 0.5f * lamp, 0.3f * lamp);
    g.setColour (black (0.65f));
    g.drawEllipse (c.x - lamp, c.y - lamp, 2.0f * lamp, 2.0f * lamp, 2.5f);
    return image;
}

// The screen's glow on the deck below it: brightest under the middle of the
// screen's bottom edge, gone by 72 % of the height.
juce::Image spillImage()
{
    const int w = 1024, h = 200;
    auto image = blank (w, h);
    // 0.72 * 200 = 144 rows carry light; the rows from there down are fully transparent.
    const float glowRows = 0.72f * (float)h;
    const juce::Colour warm (0xfffff1dc);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = ((float)x - 0.5f * (float)w) / (0.5f * (float)w);
            const float dy = (float)y / glowRows;
            const float across = juce::jmax (0.0f, 1.0f - dx * dx);
            // The clamp matters because this value is squared below. Without it the glow would
            // return under row 144: at y = 199 it would be -0.38, which squares to a visible 0.15.
            const float down = juce::jmax (0.0f, 1.0f - dy);
            // The peak is 0.5 at the top centre. Halfway down the glow, at row 72, the middle
            // column has 0.5 * 1 * 0.25 = 0.125.
            const float a = 0.5f * across * down * down;
            image.setPixelAt (x, y, warm.withAlpha (a));
        }
    return image;
}

// A bat-handle toggle on a round nut, up or down.
juce::Image toggleImage (bool up)
{
    const int size = 512;
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, 0.5f * (float)size);
    const float nut = 0.16f * (float)size;

    g.setColour (black (0.35f));
    g.fillEllipse (c.x - nut * 1.25f, c.y - nut * 1.1f, nut * 2.5f, nut * 2.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc4c7cc), c.x - 0.4f * nut, c.y - 0.5f * nut,
                                             juce::Colour (0xff3d4046), c.x + 0.7f * nut, c.y + 0.8f * nut, true));
    g.fillEllipse (c.x - nut, c.y - nut, 2.0f * nut, 2.0f * nut);
    g.setColour (black (0.6f));
    g.drawEllipse (c.x - nut, c.y - nut, 2.0f * nut, 2.0f * nut, 2.0f);

    // Image y grows downwards, so -1 points the handle up. The tip's centre ends up 0.3 * 512 =
    // 153.6 px from the middle.
    const float dir = up ? -1.0f : 1.0f;
    const float tipY = c.y + dir * 0.3f * (float)size;
    juce::Path bat;
    // The handle widens from 28 px at the pivot to 44 px at the tip, where the 50 px ball drawn
    // later hides its square end.
    bat.startNewSubPath (c.x - 14.0f, c.y);
    bat.lineTo (c.x - 22.0f, tipY);
    bat.lineTo (c.x + 22.0f, tipY);
    bat.lineTo (c.x + 14.0f, c.y);
    bat.closeSubPath();
    g.setColour (black (0.4f));
    g.fillPath (bat, juce::AffineTransform::translation (6.0f, 8.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e8eb), c.x - 16.0f, 0.0f, juce::Colour (0xff62666d),
                                             c.x + 20.0f, 0.0f, false));
    g.fillPath (bat);
    g.fillEllipse (c.x - 25.0f, tipY - 25.0f, 50.0f, 50.0f);
    g.setColour (white (0.5f));
    // The offset is always up and left of the tip, whichever way the handle points, so both
    // pictures seem lit from the same side.
    g.fillEllipse (c.x - 14.0f, tipY - 16.0f, 16.0f, 10.0f);
    return image;
}
} // namespace

// Draws the whole set and returns a process-style status, 0 when the sources were written and 1
// when they were not. Relative folders are resolved against the current working directory.
int runDaskel (const char* pngFolder, const char* sourceFolder)
{
    // The values are matched to Target's fields by position, so reordering that struct would
    // silently swap the three strings or the two folders.
    const Target target{ "hw_art", "products/daskel/ui/DaskelArt.h", "daskel::art::detail",
                         juce::File::getCurrentWorkingDirectory().getChildFile (pngFolder),
                         juce::File::getCurrentWorkingDirectory().getChildFile (sourceFolder) };
    target.pngFolder.createDirectory();
    target.sourceFolder.createDirectory();

    // The split into three groups is carried through to writeGroups, which gives each group a
    // source file of its own.
    std::vector<Resource> hero, small, rest;
    addDaskelStrip (hero, "knob_hero_%03d_png", 512, 90, true, target);
    addDaskelStrip (small, "knob_small_%03d_png", 384, 60, false, target);
    add (rest, "latch_up_png", latchImage (LatchLook::up), target);
    add (rest, "latch_down_png", latchImage (LatchLook::down), target);
    add (rest, "latch_lit_png", latchImage (LatchLook::lit), target);
    add (rest, "button_presets_up_png", presetPlateImage (false), target);
    add (rest, "button_presets_down_png", presetPlateImage (true), target);
    add (rest, "jewel_off_png", referenceJewelImage (false), target);
    add (rest, "jewel_lit_png", referenceJewelImage (true), target);
    add (rest, "spill_bottom_png", spillImage(), target);
    add (rest, "toggle_up_png", toggleImage (true), target);
    add (rest, "toggle_down_png", toggleImage (false), target);

    // Must come after all the add calls, since it embeds just what the groups hold at this point.
    if (!writeGroups (hero, small, rest, "Daskel", target))
    {
        std::fprintf (stderr, "hw_art: could not write the Daskel sources\n");
        return 1;
    }
    return 0;
}
} // namespace talvane::hwart
