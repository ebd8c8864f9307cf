#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include "products/vorrel/ui/PanelPainting.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <cmath>

// The panel depends only on the size and the display scale: it is drawn once
// into an opaque image of the window's pixel format, in memory kept across
// sizes, and copied on every paint.
void VorrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float s = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const int w = getWidth(), h = getHeight();
    const int pixelW = (int)std::ceil ((float)w * s), pixelH = (int)std::ceil ((float)h * s);

    const auto format =
        vantor4::glass::softwareTargetFormat (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;
    if (!backdropCache.isValid() || backdropScale != s || backdropCache.getWidth() != pixelW ||
        backdropCache.getHeight() != pixelH || backdropCache.getFormat() != format)
    {
        backdropCache = {}; // gives its memory back for the panel at the new size
        backdropCache = backdropMemory.image (format, std::max (pixelW, 1), std::max (pixelH, 1));
        juce::Graphics cacheGraphics (backdropCache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (s));
        paintBackdrop (cacheGraphics, w, h);
        backdropScale = s;
    }

    if (g.getClipBounds().isEmpty())
        return;
    if (s == 1.0f)
        vantor4::glass::drawOpaqueImageAt (g, backdropCache, 0, 0);
    else
        g.drawImageTransformed (backdropCache, juce::AffineTransform::scale (1.0f / s));
}

void VorrelAudioProcessorEditor::paintBackdrop (juce::Graphics& g, int width, int height)
{
    vorrel::ui::paintPanel (g, width, height);
}
