// The saturator's artwork: knob film strips, ember ring frames, push
// buttons and the small-knob collar.
//
// Geometry the editor relies on: a knob cap's radius is 0.3301 of the image
// width about (0.5, 0.48524) of the image; a button's radius is 0.4032258 of
// the width about (0.5, 0.52).

#include "tools/hwart/HwArt.h"

#include <cmath>

namespace talvane::hwart
{
namespace
{
// Both are fractions of the image size. For the 124 pixel buttons drawn below, the radius is
// 0.4032258 * 124 = 50 pixels and the centre lies at y = 0.52 * 124 = 64.48.
constexpr float kButtonSpan = 0.4032258f;
constexpr float kButtonCentreY = 0.52f;

const juce::Colour cream (0xffe8e4da);
// Used for the knob colours and also for the glow over a lit button.
const juce::Colour red (0xffff1e2d);

// The ember ring behind the hero knob at heat level 0..20.
juce::Image coalFrame (int size, int level)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;
    const float heat = (float)level / 20.0f;

    // The bed: a dark ring of ash.
    g.setColour (juce::Colour (0xff0a0a0b).withAlpha (0.85f));
    // A filled disc of radius 1.16 r. The ember centres land between 1.03 r and 1.13 r, so they
    // all sit on it.
    g.fillEllipse (c.x - 1.16f * r, c.y - 1.16f * r, 2.32f * r, 2.32f * r);

    // Each frame restarts from the same seed, so an ember keeps its place, size and threshold at
    // every level. The four draws per ember must not depend on the level, or embers would jump
    // between frames.
    juce::Random random (20240611);
    const int embers = 64;
    for (int i = 0; i < embers; ++i)
    {
        // One ember per 5.625 degree slot, moved on by less than 0.6 of a slot, so neighbours keep
        // their order and never share an angle.
        const float a = juce::MathConstants<float>::twoPi * ((float)i + random.nextFloat() * 0.6f) / (float)embers;
        const float radius = r * (1.03f + 0.1f * random.nextFloat());
        const float size01 = 0.35f + 0.65f * random.nextFloat();
        const float threshold = random.nextFloat(); // embers catch one after another as heat rises
        // With threshold 0.5 the glow is 0 at level 0, 0.625 - 0.3 = 0.325 at level 10 and 0.95 at
        // level 20. The clamp keeps an ember dark until heat passes 0.48 * threshold.
        const float glow = juce::jlimit (0.0f, 1.0f, (heat * 1.25f - threshold * 0.6f));
        const auto p = polar (c, radius, a);
        const float blob = r * 0.045f * size01 * (1.0f + glow);

        const auto core = juce::Colour (0xff2a1410).interpolatedWith (juce::Colour (0xffffb347), glow);
        const auto halo = juce::Colour (0xffff3a1e).withAlpha (0.55f * glow);
        // The halo reaches alpha 0 at the ellipse's own edge, so no rim shows. blob is at most
        // 0.09 r, so a halo ends no further than 1.13 r + 0.27 r = 1.40 r from the centre.
        g.setGradientFill (juce::ColourGradient (halo, p.x, p.y, halo.withAlpha (0.0f), p.x + 3.0f * blob, p.y, true));
        g.fillEllipse (p.x - 3.0f * blob, p.y - 3.0f * blob, 6.0f * blob, 6.0f * blob);
        g.setColour (core);
        g.fillEllipse (p.x - blob, p.y - blob, 2.0f * blob, 2.0f * blob);
    }
    return image;
}

// lit keeps the raised cap of up; only the glow and the lamp differ.
enum class ButtonLook
{
    up,
    down,
    lit
};

juce::Image buttonImage (int size, ButtonLook look)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kButtonCentreY * (float)size);
    const float r = kButtonSpan * (float)size;
    const bool down = look == ButtonLook::down;

    softShadow (g, c, r);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff2c2f34), c.x, c.y - r, juce::Colour (0xff08090a), c.x, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);

    // At r = 50 a pressed cap shrinks from 39 to 37 pixels and moves down by 2, so its bottom edge
    // stays put while its top edge drops by 4.
    const float cap = (down ? 0.74f : 0.78f) * r;
    const float drop = down ? 0.04f * r : 0.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff2a2d31 : 0xff50545a), c.x - 0.3f * cap,
                                             c.y - 0.5f * cap + drop, juce::Colour (down ? 0xff0d0e10 : 0xff1a1c1f),
                                             c.x + 0.4f * cap, c.y + 0.8f * cap, true));
    g.fillEllipse (c.x - cap, c.y - cap + drop, 2.0f * cap, 2.0f * cap);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - cap, c.y - cap + drop, 2.0f * cap, 2.0f * cap, 1.5f);

    if (look == ButtonLook::lit)
    {
        // Painted over the cap but before the lens, so the glow tints the metal and leaves the
        // lamp's own colour clear.
        g.setGradientFill (
            juce::ColourGradient (red.withAlpha (0.75f), c.x, c.y, red.withAlpha (0.0f), c.x + 1.0f * r, c.y, true));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    // The lamp: a small round lens in the cap's centre.
    const float lens = 0.2f * r;
    const auto lensColour = look == ButtonLook::lit ? juce::Colour (0xffff5a4a) : juce::Colour (0xff3a1416);
    g.setColour (lensColour);
    g.fillEllipse (c.x - lens, c.y - lens + drop, 2.0f * lens, 2.0f * lens);
    g.setColour (juce::Colours::white.withAlpha (look == ButtonLook::lit ? 0.6f : 0.15f));
    g.fillEllipse (c.x - 0.45f * lens, c.y - 0.7f * lens + drop, 0.7f * lens, 0.45f * lens);
    return image;
}

// The metal collar under a small knob, reaching beyond the knob's skirt.
juce::Image collarImage (int size)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;
    const float outer = 1.2f * r;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34373c), c.x, c.y - outer, juce::Colour (0xff0e0f11),
                                             c.x, c.y + outer, false));
    g.fillEllipse (c.x - outer, c.y - outer, 2.0f * outer, 2.0f * outer);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The half pixel inset keeps the one pixel line inside the disc's edge.
    g.drawEllipse (c.x - outer + 0.5f, c.y - outer + 0.5f, 2.0f * outer - 1.0f, 2.0f * outer - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // Covers the middle of the metal, leaving a visible ring from 1.02 r to 1.2 r.
    g.fillEllipse (c.x - 1.02f * r, c.y - 1.02f * r, 2.04f * r, 2.04f * r);
    return image;
}

} // namespace

// Collects the images in three groups, with the knob strips apart from the rest, and returns what
// the group writer reports.
bool drawVorrel (const Target& target)
{
    const KnobColours colours{ cream, red };
    std::vector<Resource> hero, small, rest;
    addKnobStrips (hero, small, colours, target);
    // The 21 frames match the division by 20 in coalFrame; change both together.
    for (int n = 0; n <= 20; ++n)
        add (rest, juce::String::formatted ("coal_%03d_png", n), coalFrame (256, n), target);
    add (rest, "button_up_png", buttonImage (124, ButtonLook::up), target);
    add (rest, "button_down_png", buttonImage (124, ButtonLook::down), target);
    add (rest, "button_lit_png", buttonImage (124, ButtonLook::lit), target);
    add (rest, "collar_small_png", collarImage (128), target);

    return writeGroups (hero, small, rest, "Vorrel", target);
}
} // namespace talvane::hwart
