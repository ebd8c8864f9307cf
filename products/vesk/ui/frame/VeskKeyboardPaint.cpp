// The keyboard's plain vector keys, drawn while the key artwork is missing.

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/frame/VeskKeyboard.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"

namespace vesk::ui
{
namespace keyboard_paint
{
// Alpha runs from 0 to 255. The cast keeps only the low eight bits, so 256 would come out as 0;
// the same holds for white() and accent().
juce::Colour black (int alpha)
{
    return juce::Colours::black.withAlpha ((juce::uint8)alpha);
}
juce::Colour white (int alpha)
{
    return juce::Colours::white.withAlpha ((juce::uint8)alpha);
}
juce::Colour accent (int alpha)
{
    return juce::Colour (palette::accent).withAlpha ((juce::uint8)alpha);
}

// Only sets the fill: the shape must be drawn before the next setColour() or setGradientFill()
// replaces it. Equal x values make the colour change with y alone.
void verticalGradient (juce::Graphics& g, juce::Colour top, juce::Colour bottom, float y0, float y1)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false));
}

// g.fillRect and g.fillRoundedRectangle with the gradient set, a row's colours worked out once.
void gradientRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    vantor4::glass::fillLinearRect (g, area);
}

void gradientRoundedRect (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    vantor4::glass::fillLinearPath (g, path);
}
} // namespace keyboard_paint

// Paints from back to front, so later steps tint earlier ones: the face, its hover or press tint,
// the label band, the lip with its slot, the press glow, the separators and the label. The two
// colours handed in by the base class are ignored.
void VeskKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour, juce::Colour)
{
    using namespace keyboard_paint;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float H = (float)getHeight();

    // From the top a key is face (T), label band (b) and lip. With H and h both 100 the lip is 7,
    // F is 93, the band 13 and T 80. Pressed, the band shrinks to 9.1 and T grows to 83.9, so the
    // face reaches further down.
    const float lip = juce::jmin (h, juce::jmax (6.0f, 0.07f * H));
    const float F = h - lip;
    // Capping the band at F keeps T from going negative on very low keys.
    const float b = juce::jmin (F, juce::jmax (10.0f, 0.13f * H)) * (isDown ? 0.7f : 1.0f);
    const float T = F - b;

    // Face: gradient, side shades, centre sheen.
    verticalGradient (g, juce::Colour (0xffefeae2), juce::Colour (0xffe1dbd1), y, y + T);
    gradientRect (g, { x, y, w, T });
    const float side = 0.14f * w;
    // Each side shade is darkest at the key's edge and gone 14% of the width further in; the
    // second one runs its gradient from right to left.
    g.setGradientFill (juce::ColourGradient (black (15), x, 0.0f, black (0), x + side, 0.0f, false));
    gradientRect (g, { x, y, side, T });
    g.setGradientFill (juce::ColourGradient (black (15), x + w, 0.0f, black (0), x + w - side, 0.0f, false));
    gradientRect (g, { x + w - side, y, side, T });
    g.setColour (white (13));
    g.fillRect (x + w / 4.0f, y, w / 2.0f, T);

    if (isOver && !isDown)
    {
        g.setColour (white (20));
        g.fillRect (x, y, w, T);
    }
    else if (isDown)
    {
        g.setColour (black (13));
        g.fillRect (x, y, w, T);
    }

    // A light line on the face's last row marks the fold to the label band; it is dimmer while the
    // key is down.
    g.setColour (white (isDown ? 102 : 140));
    g.fillRect (x + 0.5f, y + T - 1.0f, w - 1.0f, 1.0f);

    // Label band.
    verticalGradient (g, juce::Colour (0xffc7c0b4), juce::Colour (0xffafa79b), y + T, y + F);
    gradientRect (g, { x, y + T, w, b });
    g.setColour (black (128));
    g.fillRect (x, y + F - 1.0f, w, 1.0f);

    // Lip with its slot.
    const float lipTop = y + F;
    g.setColour (juce::Colour (0xff0a0d11));
    g.fillRect (x, lipTop, w, lip);
    g.setColour (black (140));
    g.fillRect (x, lipTop, w, 1.0f);
    // The minimum of 0 keeps the width from going negative on keys narrower than 6 units; the
    // fills below are guarded in the same way.
    const juce::Rectangle<float> slot (x + 3.0f, lipTop + 2.0f, juce::jmax (0.0f, w - 6.0f), 2.5f);
    g.setColour (juce::Colour (0xff020304));
    g.fillRoundedRectangle (slot, 1.0f);
    g.setColour (black (153));
    g.fillRect (slot.getX(), slot.getY() - 0.8f, slot.getWidth(), 0.8f);
    g.setColour (white (26));
    g.fillRect (x + 4.0f, slot.getBottom(), juce::jmax (0.0f, w - 8.0f), 1.0f);

    if (isDown)
    {
        g.setColour (accent (115));
        // The glow is 4.5 high around a 2.5 high slot and starts at x + 2 against x + 3, so it
        // shows one unit beyond the slot on each side. It has to come before the bright slot,
        // which is drawn over it.
        g.fillRect (x + 2.0f, slot.getCentreY() - 2.25f, juce::jmax (0.0f, w - 4.0f), 4.5f);
        g.setColour (
            juce::Colour (palette::accent).interpolatedWith (juce::Colours::white, 0.7f).withAlpha ((juce::uint8)242));
        g.fillRoundedRectangle (slot, 1.0f);
        // Strongest at the lip and faded out where the face begins.
        g.setGradientFill (juce::ColourGradient (accent (128), 0.0f, y + F, accent (0), 0.0f, y + T, false));
        gradientRect (g, { x, y + T, w, b });
        // The second glow covers the lowest 42% of the face and grows towards the band: with T at
        // 83.9 it starts about 48.7 below the key's top.
        const float glowTop = y + T * 0.58f;
        g.setGradientFill (juce::ColourGradient (accent (0), 0.0f, glowTop, accent (46), 0.0f, y + T, false));
        gradientRect (g, { x, glowTop, w, T - (glowTop - y) });
    }

    // Separators.
    const float sepHeight = h - juce::jmax (6.0f, 0.07f * H);
    g.setColour (black (97));
    g.fillRect (x + w - 1.0f, y, 1.0f, sepHeight);
    g.setColour (white (20));
    // Lies one unit past the key's own area, beside the dark line on its last column.
    g.fillRect (x + w, y, 1.0f, sepHeight);

    // Only C keys get a label: note 36 gives C2 and note 60 gives C4. The width test leaves out a
    // C that ends within 20 units of the right edge, such as the top note 96 when the keys fill
    // the width.
    if (note % 12 == 0 && !isDown && x + w < (float)getWidth() - 20.0f)
    {
        g.setColour (juce::Colour (0xd96e6a61));
        g.setFont (vantor4::glass::makeKernedFont (9.0f, 0.06f, false));
        g.drawText ("C" + juce::String (note / 12 - 1), juce::Rectangle<float> (x, y + T, w, b),
                    juce::Justification::centred, false);
    }
}

// Shadows come first, then the top surface, the front face and last the hover or press tints, each
// over the one before. Part of the shadow falls outside the area handed in.
void VeskKeyboard::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour)
{
    using namespace keyboard_paint;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Two units at the foot are kept free of the body, so the shadow shows beneath it.
    const float h2 = juce::jmax (0.0f, h - 2.0f);
    // A pressed key sits lower, so its shadow moves closer and gets fainter: strength 0.24 gives
    // alpha 61 for the core and 24 for the ring around it.
    const float f = isDown ? 2.0f : 3.0f;
    const float strength = isDown ? 0.24f : 0.3f;
    const juce::Rectangle<float> body (x + 0.5f, y, juce::jmax (0.0f, w - 1.0f), h2);

    const juce::Rectangle<float> shadow (x + 0.5f + 0.17f * f, y + f, juce::jmax (0.0f, w - 1.0f), h2);
    g.setColour (black (juce::roundToInt (strength * 255.0f)));
    g.fillRoundedRectangle (shadow, 2.5f);
    g.setColour (black (juce::roundToInt (strength * 0.4f * 255.0f)));
    g.fillRoundedRectangle (shadow.expanded (1.5f), 3.0f);
    // Two faint, wider layers soften the shadow, reaching 3 and 6 units past both sides.
    g.setColour (black (41));
    g.fillRoundedRectangle ({ x - 3.0f, y, juce::jmax (0.0f, w + 6.0f), h2 + 2.0f }, 3.0f);
    g.setColour (black (26));
    g.fillRoundedRectangle ({ x - 6.0f, y, juce::jmax (0.0f, w + 12.0f), h2 + 3.0f }, 3.5f);

    // The body splits into top and front, and the front gets shorter on a press. For h2 at 80 the
    // front is 14.4 high and the top 65.6; pressed they are 10.4 and 69.6.
    const float A = juce::jmin (h2, h2 * (isDown ? 0.13f : 0.18f));
    const auto top = body.withHeight (h2 - A);
    const auto front = body.withTrimmedTop (h2 - A);

    verticalGradient (g, juce::Colour (0xff31363e), juce::Colour (0xff22262d), top.getY(), top.getBottom());
    gradientRoundedRect (g, top, 2.0f);
    // The middle 60% of the top is a darker panel; the strips of 20% beside it become bevels, the
    // left one lightened and the right one darkened.
    const float inset = 0.2f * body.getWidth();
    const auto inner = top.reduced (inset, 0.0f);
    verticalGradient (g, juce::Colour (0xff2b3037), juce::Colour (0xff1d2127), top.getY(), top.getBottom());
    gradientRect (g, inner);
    g.setColour (white (13));
    g.fillRect (top.withWidth (inset));
    g.setColour (black (26));
    g.fillRect (top.withTrimmedLeft (top.getWidth() - inset));
    g.setColour (black (115));
    g.fillRect (inner.getX(), top.getY() + 1.0f, 1.0f, juce::jmax (0.0f, top.getHeight() - 1.0f));
    g.fillRect (inner.getRight() - 1.0f, top.getY() + 1.0f, 1.0f, juce::jmax (0.0f, top.getHeight() - 1.0f));
    g.setColour (white (46));
    g.fillRect (inner.getX(), y + 0.5f, inner.getWidth(), 1.0f);

    verticalGradient (g, juce::Colour (isDown ? 0xff343941 : 0xff3c424b), juce::Colour (0xff262b32), front.getY(),
                      front.getBottom());
    gradientRoundedRect (g, front, 2.0f);
    g.setColour (white (76));
    g.fillRect (front.getX() + 1.0f, front.getY(), juce::jmax (0.0f, front.getWidth() - 2.0f), 1.0f);
    g.setColour (black (140));
    g.fillRect (front.getX() + 1.0f, front.getBottom() - 1.0f, juce::jmax (0.0f, front.getWidth() - 2.0f), 1.0f);

    // Hovering lightens the top surface only, not the front.
    if (isOver && !isDown)
    {
        g.setColour (white (15));
        g.fillRoundedRectangle (top, 2.0f);
    }
    if (isDown)
    {
        // The wash starts 0.4 A above the front, though its gradient reaches zero only at 1.5 A.
        // Of the 2.5 A long fade 1.1 A is left there, so the wash begins at an alpha of about 33
        // instead of fading in from nothing.
        const float washTop = front.getY() - 0.4f * A;
        g.setGradientFill (juce::ColourGradient (accent (76), 0.0f, front.getBottom(), accent (0), 0.0f,
                                                 front.getY() - 1.5f * A, false));
        gradientRoundedRect (g, { body.getX(), washTop, body.getWidth(), front.getBottom() - washTop }, 2.0f);
        g.setColour (accent (64));
        // The two accent lines run along the edges of the top's last 30%, each 0.7 in from the
        // body's side.
        const float lineTop = top.getY() + 0.7f * top.getHeight();
        g.fillRect (body.getX() + 0.7f, lineTop, 1.2f, top.getBottom() - lineTop);
        g.fillRect (body.getRight() - 0.7f - 1.2f, lineTop, 1.2f, top.getBottom() - lineTop);
    }
}
} // namespace vesk::ui
