/*
 * Scales an image about an anchor point and draws it through the shared resampling routine; the
 * transform is separate so that it can be had without drawing.
 */
#include "shared/ui/hw/DrawImageFrame.h"

#include "shared/ui/ResampledImageDraw.h"

namespace talvane::hw
{
juce::AffineTransform imageFrameTransform (const juce::Image& image, juce::Point<float> centre, float referenceSpan,
                                           float targetSpan, float anchorX, float anchorY)
{
    // referenceSpan must not be zero. A 200 by 200 image with spans 100 and 50, anchor 0.5 and
    // centre (80, 60) gets k = 0.5 and its corner at (30, 10).
    const float k = targetSpan / referenceSpan;
    return juce::AffineTransform::scale (k).translated (centre.x - anchorX * (float)image.getWidth() * k,
                                                        centre.y - anchorY * (float)image.getHeight() * k);
}

void drawImageFrame (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float referenceSpan,
                     float targetSpan, float anchorX, float anchorY)
{
    if (!image.isValid())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (g.getClipBounds().isEmpty())
        return;

    vantor4::glass::drawImageResampled (
        g, image, imageFrameTransform (image, centre, referenceSpan, targetSpan, anchorX, anchorY));
}
} // namespace talvane::hw
