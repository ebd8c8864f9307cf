/*
 * Paints two kinds of small button from a stored scale and the mouse state JUCE passes in. The
 * owner calls place() with final bounds and a scale, and paintButton() sizes its text, dots or
 * glyph from that scale. `lit` and `dimmed` are plain fields read at paint time, so setting one
 * shows nothing until the button repaints.
 */
#include "products/vesk/ui/frame/ChromeButtons.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace chrome_buttons
{
// Nearest integer, halves to even (the face's rounding).
int roundEven (float v)
{
    return (int)std::nearbyint (v);
}
} // namespace chrome_buttons

HeaderKey::HeaderKey (const juce::String& keyText, int keyStyle) : juce::Button (keyText), style (keyStyle)
{
    setButtonText (keyText);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void HeaderKey::place (juce::Rectangle<int> bounds, float newScale)
{
    // A new scale can come with unchanged bounds, and then setBounds() alone would not repaint.
    if (!juce::approximatelyEqual (newScale, scale))
    {
        scale = newScale;
        repaint();
    }
    setBounds (bounds);
}

juce::Colour HeaderKey::colourFor (bool over, bool down, bool isLit)
{
    if (down || isLit)
        return juce::Colour (palette::accent);
    return juce::Colour (over ? palette::snow : palette::fog);
}

int HeaderKey::dotCentreY (float s)
{
    using chrome_buttons::roundEven;
    const auto font = type::regularFont (13.0f * s);
    const float f = font.getHeight();
    const float a = font.getAscent() / (font.getAscent() + font.getDescent());
    // Mirrors the text keys' layout: a line f high, centred in the 16-unit box that starts at 9.
    // At s = 1, a height of 13 and an ascent share of 0.8 would give 1.5 + 9 + 10.4 = 20.9 as the
    // baseline, and 20.9 - 3.14 rounds to 18 for the dots.
    const float baseline = ((float)roundEven (16.0f * s) - f) / 2.0f + (float)roundEven (9.0f * s) + a * f;
    // 0.4834559 of the font height is the lower-case letters' height: the dots sit on their middle.
    return roundEven (baseline - f * 0.4834559f / 2.0f);
}

void HeaderKey::paintButton (juce::Graphics& g, bool over, bool down)
{
    using chrome_buttons::roundEven;
    g.setColour (colourFor (over, down, lit));
    if (style == 1)
    {
        const float yc = (float)dotCentreY (scale);
        const float d = 2.0f * scale, r = scale;
        // Halves go to even: a width of 33 has its middle at 16.5, which becomes 16.
        const float cx = (float)roundEven ((float)getWidth() / 2.0f);
        for (const float dx : { -5.0f * scale, 0.0f, 5.0f * scale })
            g.fillEllipse (cx + dx - r, yc - r, d, d);
        return;
    }
    g.setFont (type::regularFont (13.0f * scale));
    g.drawText (getButtonText(),
                juce::Rectangle<int> (0, roundEven (9.0f * scale), getWidth(), roundEven (16.0f * scale)),
                juce::Justification::centred, false);
}

ChromeGlyph::ChromeGlyph (const juce::String& name, const juce::String& glyphText, float size)
    : juce::Button (name), glyph (glyphText), glyphSize (size)
{
    setName (name);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ChromeGlyph::place (juce::Rectangle<int> bounds, juce::Point<float> centreInParent, float newScale)
{
    scale = newScale;
    setBounds (bounds);
    centre = centreInParent - bounds.getPosition().toFloat();
    repaint();
}

juce::Colour ChromeGlyph::colourFor (bool over, bool down, bool isDimmed)
{
    // Tested first, so a pressed dimmed glyph turns mist and never accent.
    if (isDimmed)
        return juce::Colour (over || down ? palette::mist : palette::slate);
    if (down)
        return juce::Colour (palette::accent);
    return juce::Colour (over ? palette::snow : palette::mist);
}

void ChromeGlyph::paintButton (juce::Graphics& g, bool over, bool down)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (type::regularFont (glyphSize * scale), glyph, 0.0f, 0.0f);
    // The glyph's ink, not its advance box, is centred on the point.
    juce::Path ink;
    arrangement.createPath (ink);
    const auto box = ink.getBounds();
    // A blank glyph such as a space leaves an empty path, with no ink to centre.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;
    g.setColour (colourFor (over, down, dimmed));
    // The text was laid out at the origin, so this shift alone places it. It moves in whole steps:
    // a centre of 12 and an ink centre of 3.4 give 8.6, drawn as 9.
    const auto dx = std::nearbyint (centre.x - box.getCentreX());
    const auto dy = std::nearbyint (centre.y - box.getCentreY());
    arrangement.draw (g, juce::AffineTransform::translation ((float)dx, (float)dy));
}
} // namespace vesk::ui::frame
