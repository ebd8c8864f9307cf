/*
 * Paints the panel background into images kept at the cache's size, in the order base and wash,
 * backdrop, overlay, vignette, grain. Size, style, colours and tint state are read from the shared
 * fields at each render, so a field set directly shows only after the next one.
 */
#include "products/brisund/ui/BackdropCache.h"

namespace mbcui
{
void BackdropCache::setBaseColour (juce::Colour colour)
{
    baseColour = colour.withAlpha ((juce::uint8)0xff);
    hasBaseColour = true;
    renderAll();
}

void BackdropCache::renderAll()
{
    if (width <= 0 || height <= 0)
        return;

    render (currentImage, currentTint);
    if (isCrossfading())
        render (previousImage, previousTint);
}

void BackdropCache::render (juce::Image& image, juce::Colour tint)
{
    if (width <= 0 || height <= 0)
        return;

    const auto format = hasBaseColour ? opaqueFormat : juce::Image::ARGB;
    // An image is reused only if size and format both match, so gaining a base colour can force a
    // new one.
    if (image.isValid() && image.getWidth() == width && image.getHeight() == height && image.getFormat() == format)
    {
        // A transparent image would blend with its old pixels. An opaque one is covered by the
        // base fill below.
        if (!hasBaseColour)
            image.clear (image.getBounds());
    }
    else
    {
        image = juce::Image (format, width, height, true);
    }

    ++renders;
    const juce::Rectangle<float> area (0.0f, 0.0f, (float)width, (float)height);
    juce::Graphics g (image);
    if (!unseen.isEmpty())
        g.excludeClipRegion (unseen);
    // Vignette and grain go over the overlay, so the painter leaves them out.
    auto painted = style;
    painted.vignette = 0.0f;
    painted.grain = 0.0f;
    if (hasBaseColour && hasTint && painted.wash > 0.0f)
    {
        // The wash over the plain base is one colour: filled once, not blended again.
        g.fillAll (vantor4::glass::washedColour (baseColour, tint.withAlpha (1.0f * painted.wash), format));
        painted.wash = 0.0f;
    }
    else if (hasBaseColour)
    {
        g.fillAll (baseColour);
    }
    vantor4::glass::paintBackdrop (g, area, tint, painted, hasTint ? 1.0f : 0.0f);

    if (overlay)
        overlay (g, area);

    vantor4::glass::paintVignette (g, area, style.vignette);
    vantor4::glass::paintGrain (g, area, style.grain);
}
} // namespace mbcui
