/*
 * Paints the round power lamp, the FLOOD pill and a soft round glow, with sizes worked out from
 * the component's bounds. The two buttons rely on JUCE's toggle state, which a click flips and
 * paintButton reads to choose lit or unlit colours. The glow is driven from outside through amount
 * and floodBlend, and paint notes both so that the owner can tell whether they moved. The pill
 * takes its tint from floodColour, while the glow blends toward the same mix before it is
 * darkened.
 */
#include "products/fennock/ui/widgets/ModuleButtons.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

namespace fennock::widgets
{
juce::Colour floodColour()
{
    const auto k = mixHsb (palette::busAccent, palette::blue, 0.94f);
    // Scaling the brightness alone keeps the hue, saturation and alpha of the mix: a brightness of
    // 0.8 becomes 0.72.
    return juce::Colour::fromHSV (k.getHue(), k.getSaturation(), std::min (1.0f, k.getBrightness() * 0.9f),
                                  k.getFloatAlpha());
}

ModulePower::ModulePower() : juce::Button ("power")
{
    setClickingTogglesState (true);
}

void ModulePower::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Measuring from the shorter side keeps the lamp round in an oblong button. At 24 by 24, d is
    // 21 and rho 10.5; below a side of 3 the max holds the diameter at zero.
    const float w = (float)getWidth(), h = (float)getHeight(), e = std::min (w, h);
    const float d = std::max (e - 3.0f, 0.0f), rho = d / 2.0f;
    const juce::Point<float> c (w / 2.0f, h / 2.0f);
    const bool on = getToggleState();

    if (on)
    {
        // A radial gradient ends at its second point: for e = 24 that is 23.7 from the centre,
        // while the ellipse filled below has a radius of 13.5, so the glow still has colour at its
        // rim.
        juce::ColourGradient glow (palette::busAccent.withAlpha ((juce::uint8)71), c,
                                   palette::busAccent.withAlpha ((juce::uint8)0), c.translated (rho + 0.55f * e, 0.0f),
                                   true);
        g.setGradientFill (glow);
        g.fillEllipse (juce::Rectangle<float> (d + 6.0f, d + 6.0f).withCentre (c));
    }
    const auto disc = juce::Rectangle<float> (d, d).withCentre (c);
    // Dropping the shadow while the button is held makes the disc look pushed in.
    if (!down)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)66));
        g.fillEllipse (disc.translated (0.0f, 1.1f));
    }
    g.setColour (palette::widgetPanel);
    g.fillEllipse (disc);

    juce::Path gloss;
    // Arc angles run clockwise from twelve o'clock in radians, so this spans about 60 degrees to
    // either side of the top.
    gloss.addCentredArc (c.x, c.y, rho - 0.8f, rho - 0.8f, 0.0f, -1.05f, 1.05f, true);
    g.setColour (juce::Colours::white.withAlpha (down ? 0.05f : 0.11f));
    g.strokePath (gloss, juce::PathStrokeType (1.0f));

    g.setColour (on ? palette::busAccent.withAlpha ((juce::uint8)217)
                    : palette::widgetOutline.withAlpha ((juce::uint8) (highlighted ? 255 : 204)));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    // For e = 24 the ring's radius is (21 - 12.96) / 2 = 4.02. The arc leaves 0.55 radians open on
    // both sides of the top, and the stem passes through that gap from 1.5 above the ring to just
    // above the centre.
    const float radius = std::max (d - 0.54f * e, 0.0f) / 2.0f;
    juce::Path symbol;
    symbol.addCentredArc (c.x, c.y, radius, radius, 0.0f, 0.55f, juce::MathConstants<float>::twoPi - 0.55f, true);
    symbol.startNewSubPath (c.x, c.y - radius - 1.5f);
    symbol.lineTo (c.x, c.y - 0.5f);
    g.setColour (on ? palette::lightened (palette::busAccent, 0.2307692f)
                    : palette::caption.withAlpha ((juce::uint8) (highlighted ? 255 : 191)));
    g.strokePath (symbol, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

FloodSwitch::FloodSwitch() : juce::Button ("flood")
{
    setClickingTogglesState (true);
}

void FloodSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const juce::Rectangle<float> pill (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));
    const float r = pill.getHeight() / 2.0f;
    const bool on = getToggleState();
    const auto k = floodColour();

    if (on)
    {
        // The glow fades out 1.5 pill heights from the centre, 27 for a button 20 high, so the
        // ends of a long pill stay dark. It is drawn first because the glass goes over it.
        juce::ColourGradient glow (k.withAlpha ((juce::uint8)64), pill.getCentre(), k.withAlpha ((juce::uint8)0),
                                   pill.getCentre().translated (1.5f * pill.getHeight(), 0.0f), true);
        g.setGradientFill (glow);
        g.fillRoundedRectangle (-2.0f, -2.0f, w + 4.0f, h + 4.0f, r + 3.0f);
    }
    vantor4::glass::paintGlassButton (g, pill, r, highlighted, on);
    if (on)
    {
        g.setColour (k.withAlpha ((juce::uint8)230));
        g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, r, 1.0f);
    }

    g.setColour (on ? palette::lightened (k, 0.2307692f)
                    : palette::dimText.withAlpha ((juce::uint8) (highlighted ? 255 : 204)));
    // The pill starts at 1, so r + 1 is the centre of its left round end: (10, 10) for a height of
    // 20.
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ r + 1.0f, r + 1.0f }));

    g.setColour (on ? palette::light : palette::caption.withAlpha ((juce::uint8) (highlighted ? 255 : 217)));
    g.setFont (vantor4::glass::makeKernedFont (9.0f, 0.1f, true));
    // The caption starts clear of the dot and gives up a further r / 2 at the right end. At 70 by
    // 20, r is 9 and the text area runs from 14 to 64.5; the inner and outer max keep a narrow
    // button from giving a negative width.
    g.drawText ("FLOOD",
                juce::Rectangle<float> (r + 5.0f, 1.0f, std::max (std::max (w - r - 6.0f, 0.0f) - r / 2.0f, 0.0f),
                                        std::max (0.0f, h - 2.0f)),
                juce::Justification::centred, false);
}

PushGlow::PushGlow()
{
    // Neither the glow nor a child of it takes the mouse, so clicks reach the component
    // underneath.
    setInterceptsMouseClicks (false, false);
}

void PushGlow::paint (juce::Graphics& g)
{
    // Noted before the early return: a glow too faint to draw counts as painted too, or the
    // owner's comparison would keep finding a change.
    paintedAmount = amount;
    paintedBlend = floodBlend;
    if (amount < 0.01f)
        return;

    // An amount of 1 gives an alpha of 0.35; the limit takes hold above about 2.86.
    const auto colour = mixHsbDipped (palette::busAccent, mixHsb (palette::busAccent, palette::blue, 0.94f), floodBlend)
                            .withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * amount));
    const auto area = getLocalBounds().toFloat();
    // The fade ends at half the shorter side, so in a square component it reaches zero exactly at
    // the ellipse's rim.
    juce::ColourGradient gradient (
        colour, area.getCentre(), colour.withAlpha (0.0f),
        area.getCentre().translated (std::min (area.getWidth(), area.getHeight()) / 2.0f, 0.0f), true);
    g.setGradientFill (gradient);
    g.fillEllipse (area);
}
} // namespace fennock::widgets
