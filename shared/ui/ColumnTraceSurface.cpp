/*
 * Hands a render callback raw pixels covering an area of a Graphics context, with the scale and
 * offset that take the context's coordinates to them. If drawsDirectly accepts the context's
 * state, those pixels are the target image's own; otherwise they belong to a scratch image that is
 * composited afterwards. directTransform and drawInto both go by drawsDirectly, so a caller can
 * learn beforehand which path the same state will take.
 */
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace vantor4::glass
{
namespace
{
// A Surface holds one scale and one offset per axis, so rotation or a flipped axis cannot be
// expressed and is refused. drawInto static_casts the clip on the strength of this test; a null
// clip fails it too.
bool drawsDirectly (const SoftwareRendererState& state)
{
    const auto& t = state.transform;
    const auto format = state.image.getFormat();
    return !t.isRotated &&
           (t.isOnlyTranslated || (t.complexTransform.mat00 > 0.0f && t.complexTransform.mat11 > 0.0f)) &&
           (format == juce::Image::RGB || format == juce::Image::ARGB) &&
           dynamic_cast<const SoftwareRectangleClip*> (state.clip.get()) != nullptr;
}
} // namespace

std::optional<juce::AffineTransform> ColumnTrace::directTransform (juce::Graphics& g)
{
    auto* state = softwareRendererState (g.getInternalContext(), false);
    if (state == nullptr || !drawsDirectly (*state))
        return std::nullopt;
    return state->transform.getTransform();
}

void ColumnTrace::drawInto (juce::Graphics& g, juce::Rectangle<float> area,
                            const std::function<void (const Surface&)>& render)
{
    auto& context = g.getInternalContext();
    if (context.isClipEmpty() || area.isEmpty())
        return;

    if (auto* state = softwareRendererState (context, false); state != nullptr && drawsDirectly (*state))
    {
        const auto t = state->transform.getTransform();
        const auto& clip = static_cast<const SoftwareRectangleClip&> (*state->clip).clip;
        // Rounded outwards so partly covered pixels are included: x from 10.2 to 20.7 at scale 1.5
        // covers 15.3 to 31.05, so pixels 15 to 32. Cutting to the image keeps BitmapData inside
        // its memory.
        const auto bounds = area.transformedBy (t)
                                .getSmallestIntegerContainer()
                                .getIntersection (clip.getBounds())
                                .getIntersection (state->image.getBounds());
        if (bounds.isEmpty())
            return;

        juce::Image::BitmapData pixels (state->image, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                        bounds.getHeight(), juce::Image::BitmapData::readWrite);
        Surface surface;
        surface.pixels = &pixels;
        // pixels begins at the corner of bounds, while clip and offsets stay in whole-image
        // coordinates; the origin links the two.
        surface.pixelsOrigin = bounds.getPosition();
        surface.clip = clip;
        surface.clip.clipTo (bounds);
        surface.scaleX = t.mat00;
        surface.scaleY = t.mat11;
        surface.offsetX = t.mat02;
        surface.offsetY = t.mat12;
        render (surface);
        return;
    }

    // Any other context or clip: the pixels are drawn into a transparent
    // image over what shows of the area, which the context then draws.
    const auto shown = g.getClipBounds().toFloat().getIntersection (area).getSmallestIntegerContainer();
    if (shown.isEmpty())
        return;
    const float scale = std::max (1.0f, context.getPhysicalPixelScaleFactor());
    const int w = (int)std::ceil ((float)shown.getWidth() * scale),
              h = (int)std::ceil ((float)shown.getHeight() * scale);
    // The scratch only grows, each side by itself: 300 x 40 followed by 100 x 80 gives 300 x 80.
    // On reuse just the part about to be drawn is cleared.
    if (!scratch.isValid() || scratch.getWidth() < w || scratch.getHeight() < h)
        scratch = juce::Image (juce::Image::ARGB, std::max (w, scratch.getWidth()), std::max (h, scratch.getHeight()),
                               true, juce::SoftwareImageType());
    else
        scratch.clear ({ 0, 0, w, h });
    {
        // Scoped so that pixel access ends before the context reads the scratch.
        juce::Image::BitmapData pixels (scratch, 0, 0, w, h, juce::Image::BitmapData::readWrite);
        Surface surface;
        surface.pixels = &pixels;
        surface.clip = juce::Rectangle<int> (0, 0, w, h);
        surface.scaleX = surface.scaleY = scale;
        // Puts the corner of shown at pixel 0: x 10 at scale 2 has offset -20, and 10 * 2 - 20 =
        // 0.
        surface.offsetX = -(float)shown.getX() * scale;
        surface.offsetY = -(float)shown.getY() * scale;
        render (surface);
    }
    // Clipped to w x h, since a larger scratch may hold older pixels beyond it.
    g.drawImageTransformed (scratch.getClippedImage ({ 0, 0, w, h }),
                            juce::AffineTransform::scale (1.0f / scale).translated (shown.getPosition().toFloat()));
}
} // namespace vantor4::glass
