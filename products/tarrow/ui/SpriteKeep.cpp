/*
 * Draws stretched sprites by resampling each into a picture and copying that picture from then on.
 * An exact place is looked up first, then the same size at the same fraction of a pixel; a sprite
 * new to both is stretched straight into the context. drawMoving rounds place and size more
 * coarsely and makes its picture at the first draw. The maps share one paint count, which
 * nextPaint advances to tell old entries from those in use. Pictures are made at full opacity, so
 * one serves whatever opacity it is copied at.
 */
#include "products/tarrow/ui/SpriteKeep.h"

#include "products/tarrow/ui/SpriteBlend.h"
#include "products/tarrow/ui/SpriteResample.h"

#include <climits>
#include <cmath>

namespace skerrowui
{
namespace
{
void drawStretched (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area)
{
    if (!drawSpriteStretched (g, sprite, area))
        g.drawImage (sprite, area, juce::RectanglePlacement::stretchToFit);
}

// More places than this and those not drawn in the last paints go.
constexpr size_t kPlacesKept = 512;
constexpr size_t kMovingKept = 128;

// With the count at 10 and the map over its limit, entries last drawn in paint 8 stay and those
// from paint 7 go. Erasing a map entry leaves iterators to the others valid, which the order
// recorded by draw depends on.
template <typename Map> void forgetOld (Map& places, int paintCount, size_t limit = kPlacesKept)
{
    if (places.size() <= limit)
        return;
    for (auto it = places.begin(); it != places.end();)
        it = paintCount - it->second.lastPaint > 2 ? places.erase (it) : std::next (it);
}

juce::Image resampled (const juce::Image& sprite, juce::Rectangle<float> area, juce::Rectangle<int> outer)
{
    // Must start clear: resampleSprite writes straight over the pixels it fully covers.
    juce::Image image (juce::Image::ARGB, outer.getWidth(), outer.getHeight(), true, juce::SoftwareImageType());
    // Taking off the container's corner leaves the fraction: an area at 10.3 in a container at 10
    // is drawn at 0.3.
    resampleSprite (image, sprite, area.translated ((float)-outer.getX(), (float)-outer.getY()));
    return image;
}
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
    const auto* pixels = static_cast<const void*> (sprite.getPixelData());
    // The place is compared as exact floats, so the slightest move makes another key and falls
    // through to the sliding pictures.
    const Key key{ pixels, area.getX(), area.getY(), area.getWidth(), area.getHeight() };
    // The stored iterator is used only when its key matches. A paint that skips or adds a sprite
    // gets out of step and falls back to the map, with the same result.
    auto found = nextInOrder < lastOrder.size() && lastOrder[nextInOrder].key == key ? lastOrder[nextInOrder].place
                                                                                     : kept.find (key);
    ++nextInOrder;
    if (found != kept.end())
    {
        order.push_back ({ key, found });
        auto& place = found->second;
        place.lastPaint = paintCount;
        // A null image means the place has been drawn once and only noted. This is the second
        // draw, so the picture is made now, from the exact area.
        if (place.image.isNull())
        {
            const auto outer = area.getSmallestIntegerContainer();
            place.image = resampled (sprite, area, outer);
            place.origin = outer.getPosition();
            place.spans = RowSpans::of (place.image);
        }
        drawSpriteWithinSpans (g, place.image, place.spans, place.origin.x, place.origin.y);
        return;
    }
    // Notes the place without a picture, so a place drawn only once costs no resampling here.
    order.push_back ({ key, kept.emplace (key, Kept{ {}, {}, paintCount }).first });

    // A place not seen before: the same size at the same fraction of a pixel
    // is the same picture, whole pixels away.
    const int w = juce::roundToInt (area.getWidth() * (float)sizeSteps),
              h = juce::roundToInt (area.getHeight() * (float)sizeSteps);
    const int fx = juce::roundToInt (area.getX() * (float)fractions),
              fy = juce::roundToInt (area.getY() * (float)fractions);
    // Rounded down, not towards zero, so the fraction stays within 0 to 7. An x of 10.3 gives fx
    // 82, pixel 10 and fraction 2; an x of -0.3 gives fx -2, pixel -1 and fraction 6.
    const int x = (int)std::floor ((float)fx / (float)fractions), y = (int)std::floor ((float)fy / (float)fractions);
    const SlideKey slideKey{ pixels, w, h, fx - x * fractions, fy - y * fractions };
    auto slid = sliding.find (slideKey);
    if (slid == sliding.end())
    {
        // A size seen before at another fraction slides: kept at once.
        const auto sameSize = sliding.lower_bound (SlideKey{ pixels, w, h, INT_MIN, INT_MIN });
        // The INT_MIN fractions sort before any real one, so the search lands on the first entry
        // of this sprite and size, if there is one. It has to run before the emplace below, whose
        // entry would match itself.
        const bool slides = sameSize != sliding.end() && std::get<0> (sameSize->first) == pixels &&
                            std::get<1> (sameSize->first) == w && std::get<2> (sameSize->first) == h;
        slid = sliding.emplace (slideKey, Kept{ {}, {}, paintCount }).first;
        if (!slides)
        {
            drawStretched (g, sprite, area);
            return;
        }
    }
    auto& place = slid->second;
    place.lastPaint = paintCount;
    if (place.image.isNull())
    {
        // Built from the rounded steps, not from the area, so every place that shares the key gets
        // the same picture. Fraction 2 with w 336 is 0.25 and 10.5 wide, which needs an image 11
        // pixels wide.
        const juce::Rectangle<float> within ((float)std::get<3> (slideKey) / (float)fractions,
                                             (float)std::get<4> (slideKey) / (float)fractions,
                                             (float)w / (float)sizeSteps, (float)h / (float)sizeSteps);
        place.image = resampled (sprite, within, within.getSmallestIntegerContainer().withPosition (0, 0));
        place.spans = RowSpans::of (place.image);
    }
    drawSpriteWithinSpans (g, place.image, place.spans, x, y);
}

void SpriteKeep::drawMoving (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, float opacity)
{
    if (sprite.isNull() || opacity <= 0.0f || area.isEmpty())
        return;
    g.setOpacity (juce::jmin (opacity, 1.0f));
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawStretched (g, sprite, area);
        return;
    }
    constexpr float steps = (float)movingSteps;
    const int w = juce::roundToInt (area.getWidth() * steps), h = juce::roundToInt (area.getHeight() * steps);
    if (w <= 0 || h <= 0)
        return; // under a quarter of a pixel: nothing drawn while it moves
    const int fx = juce::roundToInt (area.getX() * steps), fy = juce::roundToInt (area.getY() * steps);
    // An x of 10.3 gives fx 21, pixel 10 and fraction 1, so it is drawn at 10.5. Place and size
    // are each off by at most a quarter of a pixel.
    const int x = (int)std::floor ((float)fx / steps), y = (int)std::floor ((float)fy / steps);
    const SlideKey key{ sprite.getPixelData(), w, h, fx - x * movingSteps, fy - y * movingSteps };
    auto& place = moving[key];
    place.lastPaint = paintCount;
    if (place.image.isNull())
    {
        const juce::Rectangle<float> within ((float)std::get<3> (key) / steps, (float)std::get<4> (key) / steps,
                                             (float)w / steps, (float)h / steps);
        place.image = resampled (sprite, within, within.getSmallestIntegerContainer().withPosition (0, 0));
        place.spans = RowSpans::of (place.image);
    }
    drawSpriteWithinSpans (g, place.image, place.spans, x, y);
}

void SpriteKeep::nextPaint()
{
    // Counted up before anything is forgotten, so what the last paint drew is one paint old and
    // stays.
    ++paintCount;
    forgetOld (kept, paintCount);
    // What the last paint drew is not forgotten: its places stay valid.
    std::swap (lastOrder, order);
    // The swap hands back the older list; clearing it keeps its storage for the coming paint.
    order.clear();
    nextInOrder = 0;
    forgetOld (sliding, paintCount);
    // Moving sizes seldom come back: kept a few paints only.
    forgetOld (moving, paintCount, kMovingKept);
}

int SpriteKeep::keptCount() const noexcept
{
    int n = 0;
    // Places noted after a single draw have no image yet and are not counted.
    for (const auto& entry : kept)
        n += entry.second.image.isValid() ? 1 : 0;
    return n;
}

int SpriteKeep::slidingCount() const noexcept
{
    int n = 0;
    for (const auto& entry : sliding)
        n += entry.second.image.isValid() ? 1 : 0;
    return n;
}
} // namespace skerrowui
