/*
 * Paints a component from its cached picture, which is brought up to date before each draw.
 * Invalidation and release go straight to the picture, so this class keeps no drawing state of its
 * own.
 */
#include "products/brisund/ui/BlendedBuffer.h"

#include "shared/ui/LayerBlend.h"

namespace mbcui
{
BlendedBuffer::BlendedBuffer (juce::Component& c) : owner (c), picture (c) {}

void BlendedBuffer::paint (juce::Graphics& g)
{
    const auto pixelBounds = picture.update (g);
    const auto& image = picture.picture();
    // At one pixel per unit, drawImageTransformed is drawImageAt (0, 0), which blendLayerAt stands for.
    if (image.getBounds() == owner.getLocalBounds() && image.getFormat() == juce::Image::ARGB)
    {
        // JUCE takes an image's opacity from the current colour's alpha; the black itself does not
        // show.
        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        vantor4::glass::blendLayerAt (g, image, 0, 0, image.getBounds());
        return;
    }
    picture.drawAsJuceDoes (g, pixelBounds);
}

bool BlendedBuffer::invalidateAll()
{
    picture.invalidateAll();
    return true;
}

bool BlendedBuffer::invalidate (const juce::Rectangle<int>& area)
{
    picture.invalidate (area);
    return true;
}

void BlendedBuffer::releaseResources()
{
    picture.release();
}
} // namespace mbcui
