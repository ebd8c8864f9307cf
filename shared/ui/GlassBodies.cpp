/*
 * Paints rounded glass bodies in layers, back to front, and draws images held at a pixel scale.
 * Both body painters lay down the outer shadow or halo, fill the body with a vertical gradient,
 * add highlights and shades clipped to the body's outline, and stroke the rim last with the clip
 * restored. The pressed state drops the drop shadow and darkens the top instead. Each gradient or
 * colour must be set before the fill that uses it, and the rim's colour is left set in the
 * caller's context.
 */
#include "shared/ui/GlassBodies.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/Palette.h"

namespace vantor4::glass
{
namespace
{
juce::Path bodyPath (float x, float y, float w, float h, float r)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, r);
    return p;
}

// Both ends share one x, so the colour varies only with y; the final false makes the gradient
// linear rather than radial.
juce::ColourGradient vertical (juce::Colour top, float x, float y0, juce::Colour bottom, float y1)
{
    return juce::ColourGradient (top, x, y0, bottom, x, y1, false);
}
} // namespace

void paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour deep, juce::Colour light,
                      float cornerRadius, bool down)
{
    const float x = bounds.getX(), y = bounds.getY();
    const float w = juce::jmax (0.0f, bounds.getWidth()), h = juce::jmax (0.0f, bounds.getHeight());
    // Half the height caps the radius: a 20 high body asked for a 16 corner gets 10, which makes
    // its ends semicircles.
    const float r = juce::jmin (h / 2.0f, cornerRadius);
    const float cx = x + w / 2.0f;
    const auto white = juce::Colours::white;

    if (!down)
    {
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillRoundedRectangle (x, y + 1.1f, w, h, r);
    }

    // The halo is drawn in both states. It grows 1.8 on each side, hence 3.6 in size, and the
    // radius grows by the same 1.8 so its corners stay concentric with the body's.
    g.setColour (deep.withAlpha (0.22f));
    g.fillRoundedRectangle (x - 1.8f, y - 1.8f, w + 3.6f, h + 3.6f, r + 1.8f);

    const auto body = bodyPath (x, y, w, h, r);
    if (down)
        g.setGradientFill (vertical (light.darker (0.08f), cx, y, deep.darker (0.25f), y + h));
    else
        g.setGradientFill (vertical (light.brighter (0.18f), cx, y, deep.darker (0.15f), y + h));
    fillLinearPath (g, body);

    {
        // The bands below are plain rectangles, so the clip is what keeps them inside the rounded
        // corners. It ends with this block.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        auto sheen = vertical (white.withAlpha (down ? 0.18f : 0.42f), cx, y, white.withAlpha (0.0f), y + 0.55f * h);
        // Stops are fractions of the gradient's own length, not of the body. For h = 40 the sheen
        // is 22 long, so this stop lies 8.36 below the top.
        sheen.addColour (0.38, white.withAlpha (down ? 0.1f : 0.22f));
        g.setGradientFill (sheen);
        fillLinearRect (g, { x, y, w, 0.55f * h });

        g.setGradientFill (vertical (white.withAlpha (0.0f), cx, y + 0.76f * h, white.withAlpha (0.18f), y + h));
        fillLinearRect (g, { x, y + 0.76f * h, w, 0.24f * h });

        // The cast picks withAlpha's 8-bit overload, where 0x73 is 115 of 255, about 0.45; a plain
        // int would be ambiguous with the float one.
        g.setColour (deep.darker (0.55f).withAlpha ((juce::uint8)0x73));
        g.fillRect (x, y + h - 1.4f, w, 1.4f);

        if (down)
        {
            // Drawn after the sheen so that the shade darkens it too.
            const auto shade = deep.darker (0.62f);
            auto pressed = vertical (shade.withAlpha (0.42f), cx, y, shade.withAlpha (0.0f), y + 0.48f * h);
            pressed.addColour (0.45, shade.withAlpha (0.16f));
            g.setGradientFill (pressed);
            fillLinearRect (g, { x, y, w, 0.48f * h });
        }
    }

    // The 1.1 stroke is centred on an outline inset by 0.9, so it covers 0.35 to 1.45 inside the
    // edge. The clamps keep bodies smaller than the inset from giving negative sizes.
    g.setColour (light.brighter (0.35f).withAlpha (down ? 0.3f : 0.6f));
    g.drawRoundedRectangle (x + 0.9f, y + 0.9f, juce::jmax (0.0f, w - 1.8f), juce::jmax (0.0f, h - 1.8f),
                            juce::jmax (0.0f, r - 0.9f), 1.1f);
}

void paintGlassButton (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, bool highlighted,
                       bool down)
{
    const float x = bounds.getX(), y = bounds.getY();
    const float w = juce::jmax (0.0f, bounds.getWidth()), h = juce::jmax (0.0f, bounds.getHeight());
    const float r = juce::jmin (h / 2.0f, cornerRadius);
    const float cx = x + w / 2.0f;
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;

    if (!down)
    {
        g.setColour (black.withAlpha (0.26f));
        g.fillRoundedRectangle (x, y + 1.1f, w, h, r);
        // The second shadow is wider and fainter: it reaches 0.6 past each side and 2.6 below the
        // body, against 1.1 below for the first, which softens the edge.
        g.setColour (black.withAlpha (0.1f));
        g.fillRoundedRectangle (x - 0.6f, y + 1.4f, w + 1.2f, h + 1.2f, r + 0.6f);
    }

    const auto body = bodyPath (x, y, w, h, r);
    // The pressed look ignores highlighted, here and in the clipped layers below.
    if (down)
        g.setGradientFill (vertical (palette::surface.darker (0.1f), cx, y, palette::surface.darker (0.02f), y + h));
    else
        g.setGradientFill (vertical (highlighted ? palette::face.brighter (0.07f) : palette::face, cx, y,
                                     palette::surface.darker (0.1f), y + h));
    fillLinearPath (g, body);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        if (down)
        {
            auto pressed = vertical (black.withAlpha (0.3f), cx, y, black.withAlpha (0.0f), y + 0.45f * h);
            pressed.addColour (0.45, black.withAlpha (0.12f));
            g.setGradientFill (pressed);
            fillLinearRect (g, { x, y, w, 0.45f * h });

            g.setColour (white.withAlpha (0.05f));
            g.fillRect (x, y + h - 1.2f, w, 1.2f);
        }
        else
        {
            // The top line is inset by 1 on each side and 0.8 from the top, leaving room for the
            // rim stroked later.
            g.setColour (white.withAlpha (highlighted ? 0.16f : 0.11f));
            g.fillRect (x + 1.0f, y + 0.8f, juce::jmax (0.0f, w - 2.0f), 1.0f);

            g.setGradientFill (
                vertical (white.withAlpha (highlighted ? 0.07f : 0.05f), cx, y, white.withAlpha (0.0f), y + 0.38f * h));
            fillLinearRect (g, { x, y, w, 0.38f * h });
        }
    }

    // Inset by 0.4 with a 1.0 stroke, the rim extends 0.1 outside the body, so stroking it under
    // the clip above would shave its outer edge.
    g.setColour (palette::rim.withAlpha (0.95f));
    g.drawRoundedRectangle (x + 0.4f, y + 0.4f, juce::jmax (0.0f, w - 0.8f), juce::jmax (0.0f, h - 0.8f),
                            juce::jmax (0.0f, r - 0.4f), 1.0f);
}

// The scale is the image's pixels per unit and must not be zero: at 2, a 200 pixel wide image
// covers 100 units. A null image or an empty clip draws nothing.
void drawImageAtScale (juce::Graphics& g, const juce::Image& image, float scale)
{
    if (image.isNull() || g.getClipBounds().isEmpty())
        return;

    // At one pixel per unit the transform is none: drawImageAt (0, 0), drawn
    // by the kit's layer blend.
    if (scale == 1.0f)
        drawLayerAt (g, image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale, 1.0f / scale));
}
} // namespace vantor4::glass
