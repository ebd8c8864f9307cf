#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include "products/vorrel/ui/PanelPainting.h"

#include <cmath>

// The panel depends only on the size and the display scale: it is drawn once
// into an opaque image and blitted on every paint.
void VorrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float s = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const int w = getWidth(), h = getHeight();
    const int pixelW = (int)std::ceil ((float)w * s), pixelH = (int)std::ceil ((float)h * s);

    if (!backdropCache.isValid() || backdropScale != s || backdropCache.getWidth() != pixelW ||
        backdropCache.getHeight() != pixelH)
    {
        backdropCache =
            juce::Image (juce::Image::RGB, std::max (pixelW, 1), std::max (pixelH, 1), true, juce::SoftwareImageType());
        juce::Graphics cacheGraphics (backdropCache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (s));
        paintBackdrop (cacheGraphics, w, h);
        backdropScale = s;
    }

    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed (backdropCache, juce::AffineTransform::scale (1.0f / s));
}

void VorrelAudioProcessorEditor::paintBackdrop (juce::Graphics& g, int width, int height)
{
    vorrel::ui::paintPanel (g, width, height);
}
