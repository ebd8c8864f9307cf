/*
 * Repaints just the parts that invalidation has taken out of validArea, then counts the whole
 * component as valid. update has to run before drawAsJuceDoes, which needs both the filled image
 * and the pixel bounds update returns.
 */
#include "shared/ui/ComponentPicture.h"

namespace vantor4::glass
{
juce::Rectangle<int> ComponentPicture::update (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             !owner.isOpaque());
        // A new image holds nothing yet, so no area may be skipped below.
        validArea.clear();
    }
    if (!validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& r : validArea)
            context.excludeClipRectangle (r);
        if (!owner.isOpaque())
        {
            // Replaces rather than blends: transparent black drawn normally would leave the old
            // pixels showing under the new ones. The valid areas are already clipped out.
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (imageGraphics, true);
        ++renderCount;
    }
    validArea = bounds;
    return imageBounds;
}

void ComponentPicture::drawAsJuceDoes (juce::Graphics& g, juce::Rectangle<int> pixelBounds) const
{
    const auto bounds = owner.getLocalBounds();
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // Sizes come from the rounded pixel bounds: 100 units kept in 150 pixels are drawn at 100 /
    // 150.
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float)bounds.getWidth() / (float)pixelBounds.getWidth(),
                                                          (float)bounds.getHeight() / (float)pixelBounds.getHeight()),
                            false);
}
} // namespace vantor4::glass
