/*
 * Paints a panel's backdrop in layers: a flat wash, glows in colours derived from one base colour,
 * darkened corners and a faint tiled grain. Each layer blends over what is already there, so
 * paintBackdrop's order matters, with paintVignette and paintGrain last. A gradient or tile is set
 * as the Graphics fill just before the call that fills with it, and that fill stays set
 * afterwards; only drawTopHighlight restores the state. The painters return early on an empty
 * area.
 */
#include "shared/ui/editor/BackdropPainters.h"

#include "shared/ui/ColourRowFill.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/TiledImageFill.h"

#include <algorithm>
#include <cmath>

namespace vantor4::glass
{
namespace
{
// Uses floor, not truncation, so a negative hue wraps round the colour circle: -0.1 gives 0.9.
float fractionalPart (float x)
{
    return x - std::floor (x);
}

// The result is opaque whatever alpha c has; paintBackdrop sets alpha later, per gradient stop. A
// hue of 0.9 shifted by 0.2 comes out as 0.1.
juce::Colour opaqueShifted (juce::Colour c, float hueShift)
{
    float h, s, b;
    c.getHSB (h, s, b);
    return juce::Colour (fractionalPart (h + hueShift), s, b, 1.0f);
}

// The grain tile, made once: every paint tiles the same pixels.
const juce::Image& grainTile()
{
    static const juce::Image tile = makeGrainTile();
    return tile;
}
} // namespace

// At 85 degrees the weight is 1 - 15 / 30 = 0.5, and at 340 it is 20 / 40 = 0.5. It reaches 1
// again at 360, so there is no jump where the circle closes at 0.
float warmAccentWeight (float d)
{
    if (d <= 70.0f)
        return 1.0f;
    if (d < 100.0f)
        return 1.0f - (d - 70.0f) / 30.0f;
    if (d <= 320.0f)
        return 0.0f;
    return (d - 320.0f) / 40.0f;
}

// Keeps base's brightness, takes hueSource's hue whole once the weight f is above 0, and moves
// only the saturation by degrees. With saturations of 0.2 in base and 0.6 in the source, the goal
// is 1.35 * 0.6 = 0.81; f = 1 reaches it and f = 0.5 gives 0.505. A tinted result is opaque, while
// an untinted one keeps base's alpha.
juce::Colour tintWithWarmAccent (juce::Colour hueSource, juce::Colour base)
{
    float hs, ss, bs;
    hueSource.getHSB (hs, ss, bs);
    float hb, sb, bb;
    base.getHSB (hb, sb, bb);

    // The source's saturation counts in full from 0.25 up. A grey source, whose hue means nothing,
    // gives 0 and leaves base alone.
    const float f = warmAccentWeight (360.0f * hs) * std::min (4.0f * ss, 1.0f);
    if (f <= 0.0f)
        return base;

    const float saturation = sb + (juce::jlimit (0.0f, 1.0f, 1.35f * std::max (sb, ss)) - sb) * f;
    return juce::Colour (hs, saturation, bb, 1.0f);
}

// Paints one real pixel instead of computing the blend, so the rounding and the format's handling
// of alpha are the software renderer's own.
juce::Colour washedColour (juce::Colour under, juce::Colour wash, juce::Image::PixelFormat format)
{
    juce::Image pixel (format, 1, 1, true, juce::SoftwareImageType());
    {
        juce::Graphics g (pixel);
        g.fillAll (under);
        g.setColour (wash);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f));
    }
    return pixel.getPixelAt (0, 0);
}

void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, BackdropStyle style,
                    float intensity)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float m = std::max (w, h);
    const float j = juce::jlimit (0.0f, 1.0f, intensity);

    float baseHue, baseSaturation, baseBrightness;
    base.getHSB (baseHue, baseSaturation, baseBrightness);
    // A brightness of 0.3 is lifted to 0.465; from about 0.65 up it is held at 1.
    const juce::Colour lifted (baseHue, baseSaturation, std::min (1.0f, 1.55f * baseBrightness), base.getAlpha());
    const auto light = lifted.interpolatedWith (base.brighter (0.4f), 0.4f);
    const auto tint = tintWithWarmAccent (base, light);

    // Intensity scales only the layers in this block. The vignette and grain after it take their
    // strengths unscaled and are painted even at intensity 0.
    if (j > 0.0f)
    {
        const float ox = x + w * style.glowX;
        const float oy = y + h * style.glowY;

        if (style.wash > 0.0f)
        {
            g.setColour (base.withAlpha (j * style.wash));
            fillColourRect (g, area); // g.fillRect's pixels, its rows blended several pixels at a time
        }

        if (style.glow > 0.0f)
        {
            const float glow = style.glow;
            // The second point only sets the radius, 0.85 of the longer side. The stops are clear
            // from 0.7 on, so in a 400 x 300 area the radius is 340 and the glow ends 238 from its
            // centre.
            juce::ColourGradient grad (light.withAlpha (j * glow), ox, oy, tint.withAlpha (0.0f), ox + 0.85f * m, oy,
                                       true);
            grad.addColour (0.18, light.interpolatedWith (tint, 0.3f).withAlpha (0.62f * glow * j));
            grad.addColour (0.36, light.interpolatedWith (tint, 0.7f).withAlpha (0.3f * glow * j));
            grad.addColour (0.55, tint.withAlpha (std::min (glow, 0.02f) * j));
            grad.addColour (0.7, tint.withAlpha (0.0f));
            g.setGradientFill (grad);
            fillRadialRect (g, area);
        }

        if (style.coreGlow > 0.0f)
        {
            const float core = style.coreGlow;
            const float r = 0.22f * m;
            juce::ColourGradient grad (light.withAlpha (j * core), ox, oy, tint.withAlpha (0.0f), ox + r, oy, true);
            grad.addColour (0.3, light.interpolatedWith (tint, 0.25f).withAlpha (0.6f * core * j));
            grad.addColour (0.6, light.interpolatedWith (tint, 0.65f).withAlpha (0.22f * core * j));
            grad.addColour (0.85, tint.withAlpha (0.06f * core * j));
            g.setGradientFill (grad);
            // Only the square the gradient covers, so a large panel is not filled again.
            fillRadialRect (g, area.getIntersection ({ ox - r, oy - r, 2.0f * r, 2.0f * r }));
        }

        if (style.floorGlow > 0.0f)
        {
            const float floor = style.floorGlow;
            // Both colours are shifted before the tint is worked out, so whether the accent counts
            // as warm is judged on the shifted hue.
            const auto shiftedLight = opaqueShifted (light, style.floorHueShift);
            const auto shiftedBase = opaqueShifted (base, style.floorHueShift);
            const auto warm = tintWithWarmAccent (shiftedBase, shiftedLight);
            const float cx = x + 0.24f * w, cy = y + 0.88f * h;
            juce::ColourGradient grad (shiftedLight.withAlpha (j * floor), cx, cy, warm.withAlpha (0.0f), cx + 0.6f * m,
                                       cy, true);
            grad.addColour (0.3, shiftedLight.interpolatedWith (warm, 0.4f).withAlpha (0.42f * floor * j));
            grad.addColour (0.55, warm.withAlpha (std::min (0.015f, floor) * j));
            grad.addColour (0.7, warm.withAlpha (0.0f));
            g.setGradientFill (grad);
            fillRadialRect (g, area);
        }

        if (style.bottomGlow > 0.0f)
        {
            const float bottom = style.bottomGlow;
            // Runs downwards from clear at 62% of the height to full strength at the bottom edge.
            // The filled rectangle starts on the same line, so no edge shows at its top.
            juce::ColourGradient grad (tint.withAlpha (0.0f), x + w / 2.0f, y + 0.62f * h, light.withAlpha (j * bottom),
                                       x + w / 2.0f, y + h, false);
            grad.addColour (0.3, tint.withAlpha (0.09f * bottom * j));
            grad.addColour (0.55, light.interpolatedWith (tint, 0.55f).withAlpha (0.28f * bottom * j));
            grad.addColour (0.8, light.interpolatedWith (tint, 0.2f).withAlpha (0.62f * bottom * j));
            g.setGradientFill (grad);
            fillLinearRect (g, { x, y + 0.62f * h, w, 0.38f * h });
        }
    }

    paintVignette (g, area, style.vignette);
    paintGrain (g, area, style.grain);
}

void paintVignette (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || strength <= 0.0f)
        return;

    // Strengths above 0.2 look the same as 0.2.
    const float s = std::min (0.2f, juce::jlimit (0.0f, 1.0f, strength));
    const float diagonal = std::hypot (area.getWidth(), area.getHeight());
    const float r = 0.2f * diagonal;
    const auto centre = area.getCentre();

    const juce::Point<float> corners[] = { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(),
                                           area.getBottomRight() };
    for (const auto corner : corners)
    {
        // A point r from the corner towards the centre. In a 400 x 300 area the diagonal is 500
        // and r is 100, so the offset (200, 150) is scaled by 100 / 250 to (80, 60), which is 100
        // long. The early return keeps the distance divided by above zero.
        const auto edge = corner + (centre - corner) * (r / corner.getDistanceFrom (centre));
        juce::ColourGradient grad (juce::Colours::black.withAlpha (s), corner, juce::Colours::transparentBlack, edge,
                                   true);
        grad.addColour (0.4, juce::Colours::black.withAlpha (0.42f * s));
        grad.addColour (0.7, juce::Colours::black.withAlpha (0.12f * s));
        g.setGradientFill (grad);
        fillRadialRect (g, area.getIntersection ({ corner.x - r, corner.y - r, 2.0f * r, 2.0f * r }));
    }
}

juce::Image makeGrainTile()
{
    constexpr int size = 128;
    juce::Image tile (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Random random (0x4D3147524E31);

    juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
    for (int py = 0; py < size; ++py)
    {
        for (int px = 0; px < size; ++px)
        {
            // Three draws per pixel, in this order. With the fixed seed, adding, dropping or
            // reordering draws changes the tile.
            const bool white = random.nextBool();
            const float f1 = random.nextFloat();
            const float f2 = random.nextFloat();
            // Lies between 0.25 and 0.75 and gathers around 0.5, being a sum of two even draws:
            // 0.2 and 0.6 give 0.45, stored as 115.
            const float a = 0.25f + 0.25f * (f1 + f2);
            const auto colour = (white ? juce::Colours::white : juce::Colours::black)
                                    .withAlpha ((juce::uint8)juce::roundToInt (255.0f * a));
            pixels.setPixelColour (px, py, colour); // premultiplied as JUCE stores ARGB
        }
    }
    return tile;
}

void paintGrain (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || opacity <= 0.0f)
        return;

    // The tile starts at the area's corner, so the grain moves with the panel, and on whole units.
    // floor takes -0.5 to -1, where a plain cast would give 0. Opacities above 0.012 look the same
    // as 0.012.
    g.setTiledImageFill (grainTile(), (int)std::floor (area.getX()), (int)std::floor (area.getY()),
                         std::min (0.012f, opacity));
    fillTiledRect (g, area);
}

void drawTopHighlight (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float alpha)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || alpha <= 0.0f)
        return;

    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, cornerRadius);
    g.reduceClipRegion (clip);

    // Clear at both ends and at full alpha between 15% and 85%: for a width of 202 the line is 200
    // long and full from 30 to 170 along it. The rounded clip keeps it inside the corners.
    juce::ColourGradient grad (juce::Colours::white.withAlpha (0.0f), x + 1.0f, y + 1.5f,
                               juce::Colours::white.withAlpha (0.0f), x + w - 1.0f, y + 1.5f, false);
    grad.addColour (0.15, juce::Colours::white.withAlpha (alpha));
    grad.addColour (0.85, juce::Colours::white.withAlpha (alpha));
    g.setGradientFill (grad);
    fillLinearRect (g, { x + 1.0f, y + 1.0f, w - 2.0f, 1.0f });
}
} // namespace vantor4::glass
