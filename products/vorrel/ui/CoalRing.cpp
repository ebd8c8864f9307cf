/*
 * Paints the coal image for the current level, centred in the component.
 */
#include "products/vorrel/ui/CoalRing.h"

#include "products/vorrel/ui/VorrelArt.h"
#include "shared/ui/hw/DrawImageFrame.h"

namespace vorrel::ui
{
CoalRing::~CoalRing() = default;

void CoalRing::paint (juce::Graphics& g)
{
    // A level out of range shows the nearest end frame; heat is not consulted here.
    const auto image = art::coalFrame (juce::jlimit (0, art::coalLastFrame, level));
    const int w = getWidth(), h = getHeight();
    kept.draw (g, image, { (float)(w / 2), (float)(h / 2) }, art::knobSpan * (float)image.getWidth(), (float)w / 3.0f,
               art::knobAnchorX, art::knobAnchorY);
}
} // namespace vorrel::ui
