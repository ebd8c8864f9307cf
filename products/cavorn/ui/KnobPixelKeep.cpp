#include "products/cavorn/ui/KnobPixelKeep.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

namespace cavorn::ui
{
namespace
{
// The area's rows of the image, one after another, into `dest`; or, with
// `compare`, whether they equal `dest`.
bool rowsOf (const juce::Image& image, juce::Rectangle<int> area, std::vector<juce::uint8>& dest, bool compare)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto bytes = (size_t)(area.getWidth() * data.pixelStride);
    if (compare && dest.size() != bytes * (size_t)area.getHeight())
        return false;
    dest.resize (bytes * (size_t)area.getHeight());
    auto* at = dest.data();
    for (int y = area.getY(); y < area.getBottom(); ++y, at += bytes)
    {
        const auto* row = data.getPixelPointer (area.getX(), y);
        if (!compare)
            std::memcpy (at, row, bytes);
        else if (std::memcmp (at, row, bytes) != 0)
            return false;
    }
    return true;
}

void copyInto (const juce::Image& image, juce::Rectangle<int> area, const std::vector<juce::uint8>& source)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto bytes = (size_t)(area.getWidth() * data.pixelStride);
    const auto* from = source.data();
    for (int y = area.getY(); y < area.getBottom(); ++y, from += bytes)
        std::memcpy (data.getPixelPointer (area.getX(), y), from, bytes);
}
} // namespace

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
    rowsOf (state->image, area, entry.under, false);
    drawKnob (g);
    rowsOf (state->image, area, entry.left, false);
    ++draws;
}
} // namespace cavorn::ui
