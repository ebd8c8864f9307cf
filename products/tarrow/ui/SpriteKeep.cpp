#include "products/tarrow/ui/SpriteKeep.h"

namespace skerrowui
{
namespace
{
void drawStretched (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area)
{
    g.drawImage (sprite, area, juce::RectanglePlacement::stretchToFit);
}

// More places than this and those not drawn in the last paints go.
constexpr size_t kPlacesKept = 512;
} // namespace

void SpriteKeep::draw (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity)
{
    if (sprite.isNull() || opacity <= 0.0f || area.isEmpty())
        return;
    g.setOpacity (juce::jmin (opacity, 1.0f));
    // Kept pictures are whole screen pixels: at other scales the renderer
    // resamples as before.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawStretched (g, sprite, area);
        return;
    }
    const Key key{ static_cast<const void*> (sprite.getPixelData()), area.getX(), area.getY(), area.getWidth(),
                   area.getHeight() };
    auto found = kept.find (key);
    if (found == kept.end())
    {
        kept.emplace (key, Kept{ {}, {}, paintCount });
        drawStretched (g, sprite, area);
        return;
    }
    auto& place = found->second;
    place.lastPaint = paintCount;
    if (place.image.isNull())
    {
        const auto outer = area.getSmallestIntegerContainer();
        place.image =
            juce::Image (juce::Image::ARGB, outer.getWidth(), outer.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics kg (place.image);
        drawStretched (kg, sprite, area.translated ((float)-outer.getX(), (float)-outer.getY()));
        place.origin = outer.getPosition();
    }
    g.drawImageAt (place.image, place.origin.x, place.origin.y);
}

void SpriteKeep::nextPaint()
{
    ++paintCount;
    if (kept.size() <= kPlacesKept)
        return;
    for (auto it = kept.begin(); it != kept.end();)
        it = paintCount - it->second.lastPaint > 2 ? kept.erase (it) : std::next (it);
}

int SpriteKeep::keptCount() const noexcept
{
    int n = 0;
    for (const auto& entry : kept)
        n += entry.second.image.isValid() ? 1 : 0;
    return n;
}
} // namespace skerrowui
