#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>

namespace skerrowui
{
// Sprites stretched into places that hold still from frame to frame (an
// echo's bead, glow and flare while only its brightness moves). The second
// time a sprite is drawn into the same place it is kept there, resampled once
// into an image at one image pixel per screen pixel, and from then on copied
// at the asked opacity: a fraction of the cost of resampling it every frame.
// Places drawn only once (a drag, an animation) are drawn directly.
class SpriteKeep
{
public:
    void draw (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity);

    // Once per paint: places not drawn for a few paints are forgotten.
    void nextPaint();
    void clear() { kept.clear(); }
    int keptCount() const noexcept;

private:
    using Key = std::tuple<const void*, float, float, float, float>;
    struct Kept
    {
        juce::Image image;
        juce::Point<int> origin;
        int lastPaint = 0;
    };
    std::map<Key, Kept> kept;
    int paintCount = 0;
};
} // namespace skerrowui
