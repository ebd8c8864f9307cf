/*
 * Supplies the colour blends, text and ornament drawing, and small geometry rules that the pages
 * and the knob drawing have in common. The functions keep no state of their own and work from
 * their arguments, apart from the shared palette, fonts and mark image. Sizes are derived from the
 * area passed in, and several functions return early when that area is empty.
 */
#include "products/fennock/ui/FennockDrawing.h"

#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BrandMark.h"

#include <cmath>

namespace fennock
{
juce::Colour mixHsb (juce::Colour a, juce::Colour b, float t)
{
    t = juce::jlimit (0.0f, 1.0f, t);
    float ha, sa, va, hb, sb, vb;
    a.getHSB (ha, sa, va);
    b.getHSB (hb, sb, vb);
    // Hue is a circle from 0 to 1. Going from 0.95 to 0.05 the plain difference is -0.9, which
    // folds to 0.1, so the halfway point is 1.0 and the floor below wraps it to 0.
    float dh = hb - ha;
    dh -= std::round (dh); // folded into −0.5..0.5: the short way round
    float h = ha + t * dh;
    h -= std::floor (h);
    return juce::Colour::fromHSV (h, sa + (sb - sa) * t, va + (vb - va) * t,
                                  a.getFloatAlpha() + (b.getFloatAlpha() - a.getFloatAlpha()) * t);
}

juce::Colour mixHsbDipped (juce::Colour a, juce::Colour b, float t)
{
    const auto m = mixHsb (a, b, t);
    // The factor is 1 at both ends and 0.15 halfway, so the blend passes through a near grey
    // instead of the vivid hues that lie between the two colours.
    const float dip = 1.0f - 0.85f * std::sin (juce::MathConstants<float>::pi * juce::jlimit (0.0f, 1.0f, t));
    return juce::Colour::fromHSV (m.getHue(), m.getSaturation() * dip, m.getBrightness(), m.getFloatAlpha());
}

void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, const juce::String& unit,
                  juce::Colour colour, float scale)
{
    // The lower bound keeps both font heights above zero for a scale of zero or less.
    const float s = std::max (scale, 0.05f);
    const auto valueFont = vantor4::glass::makeFont (52.0f * s, false);
    const auto unitFont = vantor4::glass::makeKernedFont (12.0f * s, 0.1f, true);
    const float vw = valueFont.getStringWidthFloat (value);
    const float uw = unit.isEmpty() ? 0.0f : unitFont.getStringWidthFloat (unit);
    const float gap = unit.isEmpty() ? 0.0f : 5.0f * s;
    // Value, gap and unit are centred as one group. Text wider than the area starts left of it,
    // since single-line drawing neither shortens nor wraps.
    const float x0 = area.getX() + (area.getWidth() - (vw + gap + uw)) / 2.0f;
    // Puts the middle of the font's full height on the centre of the area. With an ascent of 12
    // and a descent of 4 the baseline lies 4 below the centre.
    const float baseline = area.getCentreY() + (valueFont.getAscent() - valueFont.getDescent()) / 2.0f;

    g.setColour (colour);
    g.setFont (valueFont);
    g.drawSingleLineText (value, juce::roundToInt (x0), juce::roundToInt (baseline));
    if (unit.isNotEmpty())
    {
        g.setColour (palette::caption);
        g.setFont (unitFont);
        g.drawSingleLineText (unit, juce::roundToInt (x0 + vw + gap), juce::roundToInt (baseline));
    }
}

void drawTitle (juce::Graphics& g, juce::Rectangle<float> area, float alpha, const juce::String& caption)
{
    const auto& mark = vantor4::glass::brandMarkImage();
    // Without a usable mark the caption is left out as well, since its position depends on the
    // mark's width.
    if (!mark.isValid() || area.isEmpty())
        return;

    const auto font = vantor4::glass::makeKernedFont (10.0f, 0.22f, true);
    const float gap = caption.isEmpty() ? 0.0f : 12.0f;
    const float tw = caption.isEmpty() ? 0.0f : font.getStringWidthFloat (caption);
    const float aspect = (float)mark.getWidth() / (float)std::max (1, mark.getHeight());
    // The mark takes the width that the caption leaves, but no less than 11 px in height. The cap
    // of 16 px or the area's height is applied last and wins. With 100 px free and an aspect of 5,
    // the 20 px that would fit become 16, and the mark is 80 wide.
    const float mh =
        std::min (std::max ((area.getWidth() - gap - tw) / aspect, 11.0f), std::min (area.getHeight(), 16.0f));
    const float mw = mh * aspect;

    // Opacity and resampling quality are confined to the image, so the caption's own alpha is not
    // multiplied by them.
    g.saveState();
    g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (mark, { area.getX(), area.getCentreY() - mh / 2.0f, mw, mh }, juce::RectanglePlacement::centred);
    g.restoreState();

    if (caption.isNotEmpty())
    {
        g.setColour (palette::caption.withMultipliedAlpha (std::min (alpha, 1.0f)));
        g.setFont (font);
        g.drawText (caption, area.withTrimmedLeft (mw + gap), juce::Justification::centredLeft, true);
    }
}

void paintAccentRim (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour, float strength)
{
    if (area.isEmpty() || strength <= 0.0f)
        return;

    // The inset of half a pixel lets the 1 px stroke fall inside the area instead of straddling
    // its edge.
    const auto rim = area.reduced (0.5f);
    // Both end points share the same x, so the gradient runs straight down. The extra stop at 45 %
    // holds 0.22 of the strength, which makes most of the fade happen in the upper half.
    juce::ColourGradient gradient (palette::lightened (colour, 0.2592593f).withAlpha (std::min (strength, 1.0f)), 0.0f,
                                   area.getY(), colour.withAlpha (0.0f), 0.0f, area.getBottom(), false);
    gradient.addColour (0.45, colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.22f * strength)));
    g.setGradientFill (gradient);
    g.drawRoundedRectangle (
        rim.withSize (std::max (0.0f, area.getWidth() - 1.0f), std::max (0.0f, area.getHeight() - 1.0f)), corner, 1.0f);
}

void paintDialWell (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;

    const float d = std::min (area.getWidth(), area.getHeight());
    const auto circle = juce::Rectangle<float> (d, d).withCentre (area.getCentre());
    // Shades from a dark centre to clear at 58 % of the radius, then to a faint ring at 85 % and
    // clear again at the edge.
    juce::ColourGradient gradient (juce::Colours::black.withAlpha ((juce::uint8)31), circle.getCentre(),
                                   juce::Colours::transparentBlack,
                                   { circle.getCentreX() + d / 2.0f, circle.getCentreY() }, true);
    gradient.addColour (0.58, juce::Colours::transparentBlack);
    gradient.addColour (0.85, juce::Colours::black.withAlpha ((juce::uint8)14));
    g.setGradientFill (gradient);
    g.fillEllipse (circle);
    g.setColour (palette::rackOutline);
    g.drawEllipse (juce::Rectangle<float> (d - 1.0f, d - 1.0f).withCentre (circle.getCentre()), 1.0f);
}

void setRevealStep (juce::Component& component, float alpha, float dy)
{
    // Alpha is compared in the 8-bit steps that the component can show, so an entrance that has
    // come to rest does not set it again on every call.
    const auto level = (juce::uint8)juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f);
    if ((juce::uint8)juce::roundToInt (component.getAlpha() * 255.0f) != level)
        component.setAlpha ((float)level / 255.0f);
    component.setTransform (dy == 0.0f ? juce::AffineTransform() : juce::AffineTransform::translation (0.0f, dy));
}

// All eight arguments are floats, so a swapped pair would compile without complaint. Note that
// band fills floorGlow, shade fills bottomGlow and secondGlow fills coreGlow.
vantor4::glass::BackdropStyle backdropStyle (float wash, float glow, float band, float bandHue, float shade,
                                             float centreX, float centreY, float secondGlow)
{
    vantor4::glass::BackdropStyle style;
    style.wash = wash;
    style.glow = glow;
    style.floorGlow = band;
    style.floorHueShift = bandHue;
    style.bottomGlow = shade;
    style.glowX = centreX;
    style.glowY = centreY;
    style.coreGlow = secondGlow;
    return style;
}

// The lower bound also lets callers divide by the result.
float displayScale (const juce::Graphics& g)
{
    return juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}
// A knob of 110 by 108 at the origin leaves a dial height of 108 - 15 - 20 = 73. The well is then
// 79 square at (15.5, 12), centred on the dial and not on the knob's full bounds.
juce::Rectangle<float> dialWellFor (juce::Rectangle<int> knob)
{
    const int h = knob.getHeight(), top = std::min (h, 15);
    const int dial = h - top - std::min (h - top, 20);
    const float side = (float)(std::min (knob.getWidth(), dial) + 6);
    return { (float)knob.getX() + (float)knob.getWidth() / 2.0f - side / 2.0f,
             (float)(knob.getY() + top) + (float)dial / 2.0f - side / 2.0f, side, side };
}
} // namespace fennock
