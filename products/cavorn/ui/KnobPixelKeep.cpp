/*
 * Repaints a knob by copying pixels when nothing that shapes them has changed. It looks for an
 * entry whose look, target area, pixel format and opacity match, checks that the target still
 * holds the pixels recorded under the knob, and then copies the recorded result. Otherwise it
 * draws the knob and records the pixels before and after, in the matching entry or else the least
 * recently used one.
 */
#include "products/cavorn/ui/KnobPixelKeep.h"

#include "products/cavorn/ui/ComponentPixelKeep.h"

#include "shared/ui/SoftwareRendererState.h"

namespace cavorn::ui
{
using keptpixels::copyInto;
using keptpixels::rowsOf;

void KnobPixelKeep::draw (juce::Graphics& g, const Look& look, const std::function<void (juce::Graphics&)>& drawKnob)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (!kept || region == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid())
    {
        drawKnob (g);
        return;
    }
    // All the knob can touch is within the clip, which covers its bounds.
    const auto area = region->clip.getBounds();
    const auto format = state->image.getFormat();
    const auto opacity = state->fillType.colour.getAlpha(); // pictures are drawn at it
    if (area.isEmpty() || !region->clip.containsRectangle (area) || !state->image.getBounds().contains (area))
    {
        drawKnob (g);
        return;
    }

    Entry* found = nullptr;
    Entry* oldest = &entries[0];
    for (auto& e : entries)
    {
        // A lastUse of 0 marks an entry never filled: it can't match, and it is the first to be
        // reused.
        if (e.lastUse > 0 && e.look == look && e.area == area && e.format == format && e.opacity == opacity)
        {
            found = &e;
            break;
        }
        if (e.lastUse < oldest->lastUse)
            oldest = &e;
    }
    auto& entry = found != nullptr ? *found : *oldest;
    entry.lastUse = ++useCounter;
    // Copying replaces whole pixels, so the background must match too; a found entry that fails
    // this is refilled in place.
    if (found != nullptr && rowsOf (state->image, area, entry.under, true))
    {
        copyInto (state->image, area, entry.left);
        ++copies;
        return;
    }

    entry.look = look;
    entry.area = area;
    entry.format = format;
    entry.opacity = opacity;
    const auto target = state->image; // the state is another object once the knob's drawing restores it
    rowsOf (target, area, entry.under, false);
    drawKnob (g);
    rowsOf (target, area, entry.left, false);
    ++draws;
}
} // namespace cavorn::ui
