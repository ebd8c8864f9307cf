/*
 * Keeps whole rendered knob faces as pictures and blends the matching one into place. A miss
 * renders the parts into the least recently used slot, and hit or miss then share the same blend.
 * A false return means nothing was drawn, so the caller has to paint the knob itself.
 */
#include "shared/ui/KnobFaces.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace vantor4::glass
{
bool KnobFaces::draw (juce::Graphics& g, juce::Rectangle<int> box, const Key& key, const juce::Image& body,
                      juce::Rectangle<int> reach, const std::function<void (juce::Graphics&)>& drawParts)
{
    // Only where a picture pixel lands on a screen pixel.
    const auto* state = softwareRendererState (g.getInternalContext(), false);
    if (!kept || state == nullptr || !state->transform.isOnlyTranslated || reach.isEmpty() ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    const auto offset = state->transform.offset;
    if (std::floor (offset.x) != (float)offset.x || std::floor (offset.y) != (float)offset.y)
        return false;

    Face* chosen = &faces[0];
    Face* found = nullptr;
    for (auto& f : faces)
    {
        // A hit skips drawParts, so what it paints may depend only on the key, the body and the
        // reach.
        if (f.picture.image.isValid() && f.key == key && f.body.getPixelData() == body.getPixelData() &&
            f.picture.origin == reach.getPosition() && f.picture.image.getBounds() == reach.withZeroOrigin())
        {
            found = &f;
            break;
        }
        if (f.lastUse < chosen->lastUse)
            chosen = &f;
    }

    if (found == nullptr)
    {
        found = chosen;
        found->key = key;
        // Holding the body keeps its pixel data alive, so another image can't take the same
        // address and pass for it.
        found->body = body;
        found->picture.image = juce::Image (juce::Image::ARGB, reach.getWidth(), reach.getHeight(), true);
        found->picture.origin = reach.getPosition();
        ++renders;
        juce::Graphics fg (found->picture.image);
        // Puts the reach's corner at pixel 0, 0: with a reach from x -4, what is drawn at -4 lands
        // in column 0, and the blend below adds the -4 back to the box.
        fg.setOrigin (-reach.getPosition());
        drawParts (fg);
    }
    found->lastUse = ++useCounter;
    const auto& image = found->picture.image;
    blendLayerAt (g, image, box.getX() + reach.getX(), box.getY() + reach.getY(), image.getBounds());
    return true;
}

void KnobFaces::clear()
{
    // Empties the slots and releases their images; the counters run on.
    for (auto& f : faces)
        f = {};
}
} // namespace vantor4::glass
