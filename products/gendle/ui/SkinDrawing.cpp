/*
 * Each drawing path asks Art for a layer rendered at the exact device pixel size, then scales the
 * context by the inverse of the physical factor so that image pixels and device pixels match.
 * drawLayer does this for one layer, drawLayerRepeated stacks passes of it, and drawButton
 * composes a button from both. drawWindow has its own path, because it stretches only the middle
 * of its image. Invalid geometry or an invalid image draws nothing.
 */
#include "products/gendle/ui/SkinArt.h"

#include <cmath>

// Drawing single layers of the skin at the context's physical pixel size, so
// they land on whole device pixels without a second resampling.

namespace gendskin
{
namespace
{
// The floor of 1 keeps the later 1 / f finite and stops layers from being rendered below their
// logical size.
float physicalScale (juce::Graphics& g)
{
    return std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
}
} // namespace

void drawLayer (juce::Graphics& g, const juce::String& layer, const Geometry& geometry, juce::Point<float> position,
                juce::Point<float> anchor, float scale, juce::Colour tint, float opacity, float rotation,
                juce::Point<float> pivot)
{
    if (!geometry.valid)
        return;

    const float f = physicalScale (g);
    const int w = roundEven ((double)(f * scale * geometry.frameWidth));
    const int h = roundEven ((double)(f * scale * geometry.frameHeight));
    auto& art = Art::instance();
    // A fully transparent tint, such as a default juce::Colour, means "draw the layer untinted".
    const auto image = tint.getAlpha() != 0 ? art.tintedImage (layer, w, h, tint) : art.image (layer, w, h);
    if (!image.isValid())
        return;

    // The anchor is in frame units and the position in logical units, so the anchor is scaled
    // before both become device pixels: position 50, anchor 100, scale 0.25 and f 2 give (50 - 25)
    // * 2 = 50. Without the rounding an unrotated image would fall between pixels and blur.
    const float x0 = std::round ((position.x - anchor.x * scale) * f);
    const float y0 = std::round ((position.y - anchor.y * scale) * f);
    auto transform = juce::AffineTransform::translation (x0, y0);
    // The pivot is measured from the rounded origin, so it stays on the same spot of the image.
    if (rotation != 0.0f)
        transform = transform.rotated (rotation, x0 + f * scale * pivot.x, y0 + f * scale * pivot.y);

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / f));
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed (image, transform);
}

void drawLayerRepeated (juce::Graphics& g, const juce::String& layer, const Geometry& geometry,
                        juce::Point<float> position, float scale, juce::Colour tint, float amount)
{
    const juce::Point<float> centre (geometry.centreX, geometry.centreY);
    // Opacity stops at 1, so stronger light is built from several passes: an amount of 2.56 draws
    // at 1, 1 and 0.56. A remainder of 0.01 or less is dropped, and zero draws nothing.
    for (float left = amount; left > 0.01f; left -= 1.0f)
        drawLayer (g, layer, geometry, position, centre, scale, tint, std::min (left, 1.0f), 0.0f, centre);
}

void drawButton (juce::Graphics& g, juce::Point<float> centre, float size, bool on, bool hover, bool enabled)
{
    const auto& geometry = Art::instance().geometry ("button");
    if (!geometry.valid || geometry.px <= 0.0f)
        return;

    const float scale = size / geometry.px;
    const juce::Point<float> anchor (geometry.centreX, geometry.centreY);
    drawLayer (g, "button", geometry, centre, anchor, scale, juce::Colour(), enabled ? 1.0f : 0.5f, 0.0f, anchor);

    if (on)
    {
        // Hovering dims a lit button. The core's amount is 1.6 normally, 1.2 when hovered and 0.64
        // when disabled.
        const float h = hover ? 0.75f : 1.0f;
        const float e = enabled ? 1.0f : 0.4f;
        const juce::Colour lamp (0xfff0843a);
        if (geometry.core)
            drawLayerRepeated (g, "button_core", geometry, centre, scale, lamp, h * 1.6f * e);
        if (geometry.spill)
            drawLayerRepeated (g, "button_spill", geometry, centre, scale, lamp, h * 1.6f * e);
        if (geometry.lightc)
            drawLayerRepeated (g, "button_lightc", geometry, centre, scale, juce::Colour(), h * 2.56f * e);
    }
    else if (hover)
    {
        g.setColour (juce::Colour (0x38000000));
        g.fillEllipse (juce::Rectangle<float> (0.68f * size, 0.68f * size).withCentre (centre));
    }
}

void drawWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& geometry = Art::instance().geometry ("window");
    if (!geometry.valid || geometry.w <= 0.0f || geometry.h <= 0.0f)
        return;

    // The height alone sets the scale; extra width is taken up by the middle slice.
    const float b = area.getHeight() / geometry.h;
    const float f = physicalScale (g);
    const auto image = Art::instance().image ("window", roundEven ((double)(b * f * geometry.frameWidth)),
                                              roundEven ((double)(b * f * geometry.frameHeight)));
    if (!image.isValid())
        return;

    const float margin = (geometry.frameWidth - geometry.w) / 2.0f;
    // Each end slice covers the margin plus 12 frame units, so a margin of 20 at b * f = 0.5 gives
    // 16 pixels.
    const int d = roundEven ((double)(b * f * (margin + 12.0f)));
    const int x0 = roundEven ((double)((area.getX() - margin * b) * f));
    const int y0 = roundEven ((double)((area.getY() - (geometry.frameHeight - geometry.h) / 2.0f * b) * f));
    const int total = roundEven ((double)((2.0f * margin * b + area.getWidth()) * f));
    // With a total of 440 and ends of 32 the middle gets 376; the floor keeps its width positive
    // on narrow areas.
    const int middle = std::max (total - 2 * d, 1);
    const int ih = image.getHeight();

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / f));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The ends are copied one to one, so only the middle slice is resampled, and only
    // horizontally.
    g.drawImage (image, x0, y0, d, ih, 0, 0, d, ih);
    g.drawImage (image, x0 + d, y0, middle, ih, d, 0, std::max (image.getWidth() - 2 * d, 1), ih);
    g.drawImage (image, x0 + d + middle, y0, d, ih, image.getWidth() - d, 0, d, ih);
}
} // namespace gendskin
