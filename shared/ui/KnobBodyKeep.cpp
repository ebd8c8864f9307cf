/*
 * Splits a body's place into whole pixels and a fraction, looks for an image already resampled for
 * that fraction, size and source, and copies it at the whole pixels. On a miss the least recently
 * used entry is resampled anew.
 */
#include "shared/ui/KnobBodyKeep.h"

#include <cmath>

namespace vantor4::glass
{
void KnobBodyKeep::draw (juce::Graphics& g, const juce::Image& body, juce::Rectangle<float> area)
{
    if (body.isNull() || area.isEmpty())
        return;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.drawImage (body, area, juce::RectanglePlacement::stretchToFit);
        return;
    }

    // An x of 10.25 gives 10 and a phase of 0.25; floor keeps the phase positive left of zero too,
    // -3.25 giving -4 and 0.75.
    const float wholeX = std::floor (area.getX()), wholeY = std::floor (area.getY());
    const auto placed = area.translated (-wholeX, -wholeY);

    Kept* chosen = &kept[0];
    for (auto& entry : kept)
    {
        if (entry.image.isValid() && entry.source.getPixelData() == body.getPixelData() && entry.placed == placed)
        {
            chosen = &entry;
            break;
        }
        // Unused entries have lastUse 0 and so are taken before any filled one.
        if (entry.lastUse < chosen->lastUse)
            chosen = &entry;
    }

    if (chosen->image.isNull() || chosen->source.getPixelData() != body.getPixelData() || chosen->placed != placed)
    {
        // Rounded up from the right edge, phase included: 0.25 + 40 needs 41 columns.
        const int w = (int)std::ceil (placed.getRight()), h = (int)std::ceil (placed.getBottom());
        chosen->image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics kg (chosen->image);
            kg.drawImage (body, placed, juce::RectanglePlacement::stretchToFit);
        }
        chosen->source = body;
        chosen->placed = placed;
        ++resamples;
    }
    chosen->lastUse = ++useCounter;
    g.drawImageAt (chosen->image, (int)wholeX, (int)wholeY);
}

void KnobBodyKeep::clear()
{
    for (auto& entry : kept)
        entry = {};
}
} // namespace vantor4::glass
