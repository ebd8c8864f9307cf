#include "products/tarrow/ui/RevealBuffer.h"

#include "shared/ui/editor/RevealLayer.h"

#include <cmath>

namespace skerrowui
{
void RevealBuffer::paint (juce::Graphics& g)
{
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
        juce::Graphics ig (image);
        auto& context = ig.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& r : validArea)
            context.excludeClipRectangle (r);
        if (!owner.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (ig, true);
        ++renderCount;
    }
    validArea = bounds;
    // Moved down by a fraction of a pixel (the reveal) it is copied by rows,
    // not resampled.
    if (scale >= 1.0f && scale == std::floor (scale) && imageBounds == image.getBounds())
    {
        vantor4::glass::drawImageOfMovedComponent (g, owner, image, {}, scale, owner.getAlpha(), scratch);
        return;
    }
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float)bounds.getWidth() / (float)imageBounds.getWidth(),
                                                          (float)bounds.getHeight() / (float)imageBounds.getHeight()),
                            false);
}

bool RevealBuffer::invalidateAll()
{
    if (!held)
        validArea.clear();
    return true;
}

bool RevealBuffer::invalidate (const juce::Rectangle<int>& area)
{
    if (!held)
        validArea.subtract (area);
    return true;
}
} // namespace skerrowui
