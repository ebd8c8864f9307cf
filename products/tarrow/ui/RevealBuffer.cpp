#include "products/tarrow/ui/RevealBuffer.h"

#include "products/tarrow/ui/SpriteBlend.h"
#include "shared/ui/editor/RevealLayer.h"

#include <cmath>

namespace skerrowui
{
void RevealBuffer::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelBounds = picture.update (g);
    // Moved down by a fraction of a pixel (the reveal) it is copied by rows,
    // not resampled.
    if (scale >= 1.0f && scale == std::floor (scale) && pixelBounds == picture.picture().getBounds())
    {
        vantor4::glass::drawImageOfMovedComponent (g, owner, picture.picture(), {}, scale, owner.getAlpha(), scratch,
                                                   &blitSpriteAt);
        return;
    }
    picture.drawAsJuceDoes (g, pixelBounds);
}

bool RevealBuffer::invalidateAll()
{
    if (!held)
        picture.invalidateAll();
    return true;
}

bool RevealBuffer::invalidate (const juce::Rectangle<int>& area)
{
    if (!held)
        picture.invalidate (area);
    return true;
}
} // namespace skerrowui
