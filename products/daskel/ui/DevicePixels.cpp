/*
 * Draws prepared images pixel for pixel where the software renderer allows it, and scales them
 * otherwise. drawKeptImage tries each step in turn: read the device transform, check that it lands
 * on whole pixels, then draw with that transform set aside. Failure at any step leads to the
 * ordinary transformed drawing.
 */
#include "products/daskel/ui/DevicePixels.h"

#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace daskel::hw
{
std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g)
{
    const auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr || !state->image.isValid())
        return std::nullopt;
    return state->transform.getTransform();
}

std::optional<juce::Point<int>> wholePixelPlace (const juce::AffineTransform& t, float scale)
{
    const auto near = [] (float a, float b) { return std::abs (a - b) < 1.0e-3f; };
    // Any rotation or skew rules out a direct copy, as does a scale that differs from the image's
    // own.
    if (!near (t.mat00, scale) || !near (t.mat11, scale) || t.mat01 != 0.0f || t.mat10 != 0.0f)
        return std::nullopt;
    const float x = std::round (t.mat02), y = std::round (t.mat12);
    // With 100.0004 the place is pixel 100; 100.5 is refused because a copy would shift the
    // picture by half a pixel.
    if (!near (x, t.mat02) || !near (y, t.mat12))
        return std::nullopt;
    return juce::Point<int> ((int)x, (int)y);
}

bool drawAtTargetPixel (juce::Graphics& g, const juce::Image& image, juce::Point<int> pixel, bool opaque)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin ({}); // Graphics saves lazily: make the save happen before the state is changed
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr)
        return false;
    // An identity transform makes the given point a target pixel; the saved state restores the old
    // one on leaving.
    state->transform = juce::RenderingHelpers::TranslationOrTransform();
    if (opaque)
        vantor4::glass::drawOpaqueImageAt (g, image, pixel.x, pixel.y);
    else
        g.drawImageAt (image, pixel.x, pixel.y);
    return true;
}

void drawKeptImage (juce::Graphics& g, const juce::Image& image, float scale, bool opaque)
{
    if (image.isNull() || g.getClipBounds().isEmpty())
        return;
    if (const auto device = deviceTransform (g))
        if (const auto place = wholePixelPlace (*device, scale))
            if (drawAtTargetPixel (g, image, *place, opaque))
                return;
    // The image holds scale pixels per unit, so at scale 2 it is drawn at half size.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

juce::Image::PixelFormat opaquePictureFormat (juce::Graphics& g)
{
    const auto target = vantor4::glass::softwareTargetFormat (g);
    // Any target other than ARGB, including an unknown one, gets RGB.
    return target == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;
}
} // namespace daskel::hw
