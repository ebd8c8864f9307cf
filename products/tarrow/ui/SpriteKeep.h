#pragma once

#include "products/tarrow/ui/SpriteBlend.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>
#include <vector>

namespace skerrowui
{
// Sprites stretched into places that hold still from frame to frame (an
// echo's bead, glow and flare while only its brightness moves). The second
// time a sprite is drawn into the same place it is kept there, resampled once
// into an image at one image pixel per screen pixel, and from then on copied
// at the asked opacity: a fraction of the cost of resampling it every frame.
// Places that move keep their sprite too, by size and by where the place
// falls within a screen pixel (in eighths): a sprite sliding along at one
// size (a lane stretching with the time range) is drawn directly the first
// time only and copied from then on, each fraction resampled once, at most a
// sixteenth of a pixel from its place.
// Places drawn only once in any form (a resize, a drag) are drawn directly.
// Sprites that change size from frame to frame as well (a lane easing to a
// new depth or feedback) are drawn by drawMoving: placed and sized to the
// nearest half pixel, each such picture resampled once and copied.
class SpriteKeep
{
public:
    void draw (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity);
    void drawMoving (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity);

    // Once per paint: places not drawn for a few paints are forgotten.
    void nextPaint();
    void clear()
    {
        kept.clear();
        sliding.clear();
        moving.clear();
        lastOrder.clear();
        order.clear();
    }
    int keptCount() const noexcept;
    int slidingCount() const noexcept;
    int movingCount() const noexcept { return (int)moving.size(); }

    static constexpr int fractions = 8;   // steps of a place within a pixel
    static constexpr int sizeSteps = 32;  // steps of a size within a pixel
    static constexpr int movingSteps = 2; // steps of a moving place and size within a pixel

private:
    using Key = std::tuple<const void*, float, float, float, float>;
    using SlideKey = std::tuple<const void*, int, int, int, int>;
    struct Kept
    {
        juce::Image image;
        juce::Point<int> origin;
        int lastPaint = 0;
        RowSpans spans; // where the image's rows hold anything
    };
    std::map<Key, Kept> kept;
    // The kept places in the order the last paint drew them: a paint that
    // draws them in the same order finds each from there, without walking
    // the map (whose nodes a host's other work has pushed out of the caches).
    struct Drawn
    {
        Key key;
        std::map<Key, Kept>::iterator place;
    };
    std::vector<Drawn> lastOrder, order;
    size_t nextInOrder = 0;
    std::map<SlideKey, Kept> sliding; // origin unused: the image's place within its pixel
    std::map<SlideKey, Kept> moving;  // in movingSteps; origin unused
    int paintCount = 0;
};
} // namespace skerrowui
