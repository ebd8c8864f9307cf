#include "products/brisund/ui/BlendedBuffer.h"

#include "shared/ui/LayerBlend.h"

namespace mbcui
{
BlendedBuffer::BlendedBuffer (juce::Component& c) : owner (c) {}

void BlendedBuffer::paint (juce::Graphics& g)
{
    // As juce::Component's own buffer draws and keeps its picture.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             !owner.isOpaque());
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
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (imageGraphics, true);
        ++renders;
    }
    validArea = bounds;

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // At one pixel per unit, drawImageTransformed is drawImageAt (0, 0), which blendLayerAt stands for.
    if (image.getBounds() == bounds && image.getFormat() == juce::Image::ARGB)
    {
        vantor4::glass::blendLayerAt (g, image, 0, 0, image.getBounds());
        return;
    }
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float)bounds.getWidth() / (float)imageBounds.getWidth(),
                                                          (float)bounds.getHeight() / (float)imageBounds.getHeight()),
                            false);
}

bool BlendedBuffer::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BlendedBuffer::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void BlendedBuffer::releaseResources()
{
    image = {};
}
} // namespace mbcui
