// The subharmonic synthesizer's artwork: knob film strips, the lever
// switch, the two plate buttons and the power jewel.
//
// Geometry the editor relies on: a knob cap's radius is 0.3301 of the image
// width about (0.5, 0.48524); the lever's mounting plate is 0.3859 of the
// width wide about (0.5, 0.46512); a plate button's plate fills a content
// area of 386 x 100 (wide) or 180 x 100 (narrow) image pixels centred on
// (390, 82) or (180, 82), its caption box from y = 70 to 118; the jewel's
// lamp is 0.615 of the width across about the image centre.

#include "tools/hwart/HwArt.h"

#include <cmath>

namespace talvane::hwart
{
namespace
{
constexpr float kLeverSpan = 0.3859f;
constexpr float kLeverCentreY = 0.46512f;
constexpr float kJewelSpan = 0.615f;

const juce::Colour cream (0xffe8e6e0);
const juce::Colour amber (0xffffc98f);

// A bat-handle lever on a small plate, up (on) or down (off).
juce::Image leverImage (bool up)
{
    const int w = 128, h = 172;
    auto image = blank (w, h);
    juce::Graphics g (image);
    const float cx = 0.5f * (float)w, cy = kLeverCentreY * (float)h;
    const float plateW = kLeverSpan * (float)w;
    const juce::Rectangle<float> plate (cx - 0.5f * plateW, cy - 48.0f, plateW, 96.0f);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (plate.translated (1.5f, 2.5f), 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3e44), 0.0f, plate.getY(), juce::Colour (0xff16171a),
                                             0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (plate.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (plate.getX() + 4.0f, plate.getY() + 1.0f, plate.getWidth() - 8.0f, 1.0f);

    // The nut round the pivot.
    const float nut = 13.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9bcc0), cx - 5.0f, cy - 6.0f, juce::Colour (0xff45484e),
                                             cx + 8.0f, cy + 9.0f, true));
    g.fillEllipse (cx - nut, cy - nut, 2.0f * nut, 2.0f * nut);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (cx - nut, cy - nut, 2.0f * nut, 2.0f * nut, 1.0f);

    // The bat: a tapered handle from the pivot to a rounded tip.
    const float dir = up ? -1.0f : 1.0f;
    const float tipY = cy + dir * 42.0f;
    juce::Path bat;
    bat.startNewSubPath (cx - 5.5f, cy);
    bat.lineTo (cx - 8.0f, tipY);
    bat.lineTo (cx + 8.0f, tipY);
    bat.lineTo (cx + 5.5f, cy);
    bat.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillPath (bat, juce::AffineTransform::translation (2.0f, 3.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e6e9), cx - 6.0f, 0.0f, juce::Colour (0xff6a6e75),
                                             cx + 8.0f, 0.0f, false));
    g.fillPath (bat);
    g.fillEllipse (cx - 9.0f, tipY - 9.0f, 18.0f, 18.0f);
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillEllipse (cx - 5.0f, tipY - 6.0f, 6.0f, 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cx - 9.0f, tipY - 9.0f, 18.0f, 18.0f, 0.8f);
    return image;
}

enum class PlateLook
{
    up,
    down,
    lit
};

// An engraved push plate: content width x 100 about (centreX, 82), a lamp
// strip above the caption box (y 70 to 118).
juce::Image plateImage (float contentWidth, PlateLook look)
{
    const float centreX = contentWidth / 2.0f + (contentWidth > 200.0f ? 197.0f : 90.0f);
    auto image = blank ((int)(2.0f * centreX), 164);
    juce::Graphics g (image);
    const bool down = look == PlateLook::down;
    const float drop = down ? 2.0f : 0.0f;
    const juce::Rectangle<float> content (centreX - contentWidth / 2.0f, 32.0f, contentWidth, 100.0f);
    const auto plate = content.reduced (3.0f).translated (0.0f, drop);

    g.setColour (juce::Colours::black.withAlpha (down ? 0.25f : 0.4f));
    g.fillRoundedRectangle (content.reduced (1.0f).translated (2.0f, 4.0f), 9.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff24262a : 0xff34373c), 0.0f, plate.getY(),
                                             juce::Colour (down ? 0xff0e0f11 : 0xff17181b), 0.0f, plate.getBottom(),
                                             false));
    g.fillRoundedRectangle (plate, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawRoundedRectangle (plate, 8.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (down ? 0.06f : 0.16f));
    g.fillRect (plate.getX() + 8.0f, plate.getY() + 1.5f, plate.getWidth() - 16.0f, 1.2f);

    // The caption's recessed face.
    const juce::Rectangle<float> face (content.getX() + 14.0f, 70.0f + drop, contentWidth - 28.0f, 48.0f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRoundedRectangle (face, 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, face.getY(),
                                             juce::Colours::transparentBlack, 0.0f, face.getY() + 12.0f, false));
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (face.getX() + 5.0f, face.getBottom(), face.getWidth() - 10.0f, 1.0f);

    // The lamp strip above the caption: amber and glowing when lit.
    const juce::Rectangle<float> lamp (centreX - 0.25f * contentWidth, 48.0f + drop, 0.5f * contentWidth, 9.0f);
    if (look == PlateLook::lit)
    {
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (0.5f), lamp.getCentreX(), lamp.getCentreY(),
                                                 amber.withAlpha (0.0f), lamp.getRight() + 12.0f, lamp.getCentreY(),
                                                 true));
        g.fillRoundedRectangle (lamp.expanded (12.0f, 10.0f), 10.0f);
        g.setColour (juce::Colour (0xffffb36b));
    }
    else
    {
        g.setColour (juce::Colour (0xff2a1e14));
    }
    g.fillRoundedRectangle (lamp, 4.5f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (lamp, 4.5f, 1.0f);
    return image;
}

// The power lamp: a faceted red jewel in a chrome bezel, glowing when lit.
juce::Image jewelImage (bool lit)
{
    const int size = 128;
    auto image = blank (size, size);
    juce::Graphics g (image);
    const float c = 0.5f * (float)size;
    const float lamp = 0.5f * kJewelSpan * (float)size;

    if (lit)
    {
        const juce::Colour glow (0xffff3a22);
        g.setGradientFill (
            juce::ColourGradient (glow.withAlpha (0.55f), c, c, glow.withAlpha (0.0f), c + 1.6f * lamp, c, true));
        g.fillEllipse (c - 1.6f * lamp, c - 1.6f * lamp, 3.2f * lamp, 3.2f * lamp);
    }
    const float bezel = lamp * 1.22f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd2d5d9), c - 0.5f * bezel, c - 0.6f * bezel,
                                             juce::Colour (0xff3e4146), c + 0.6f * bezel, c + 0.7f * bezel, true));
    g.fillEllipse (c - bezel, c - bezel, 2.0f * bezel, 2.0f * bezel);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c - bezel, c - bezel, 2.0f * bezel, 2.0f * bezel, 1.2f);

    const juce::Colour inner = lit ? juce::Colour (0xffff6a4a) : juce::Colour (0xff4a0e0c);
    const juce::Colour outer = lit ? juce::Colour (0xffb01608) : juce::Colour (0xff1a0504);
    g.setGradientFill (
        juce::ColourGradient (inner, c - 0.2f * lamp, c - 0.25f * lamp, outer, c + lamp, c + lamp, true));
    g.fillEllipse (c - lamp, c - lamp, 2.0f * lamp, 2.0f * lamp);
    // Facets: a ring of faint spokes.
    for (int i = 0; i < 12; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * (float)i / 12.0f;
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.12f : 0.05f));
        g.drawLine (juce::Line<float> (polar ({ c, c }, 0.35f * lamp, a), polar ({ c, c }, 0.95f * lamp, a)), 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.3f));
    g.fillEllipse (c - 0.55f * lamp, c - 0.7f * lamp, 0.5f * lamp, 0.3f * lamp);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (c - lamp, c - lamp, 2.0f * lamp, 2.0f * lamp, 1.0f);
    return image;
}
} // namespace

bool drawMarrish (const Target& target)
{
    const KnobColours colours{ cream, amber };
    std::vector<Resource> hero, small, rest;
    addKnobStrips (hero, small, colours, target);
    add (rest, "toggle_up_png", leverImage (true), target);
    add (rest, "toggle_down_png", leverImage (false), target);
    add (rest, "button_presets_up_png", plateImage (386.0f, PlateLook::up), target);
    add (rest, "button_presets_down_png", plateImage (386.0f, PlateLook::down), target);
    add (rest, "button_solo_up_png", plateImage (180.0f, PlateLook::up), target);
    add (rest, "button_solo_down_png", plateImage (180.0f, PlateLook::down), target);
    add (rest, "button_solo_lit_png", plateImage (180.0f, PlateLook::lit), target);
    add (rest, "jewel_lit_png", jewelImage (true), target);
    add (rest, "jewel_off_png", jewelImage (false), target);

    return writeGroups (hero, small, rest, "Marrish", target);
}
} // namespace talvane::hwart
