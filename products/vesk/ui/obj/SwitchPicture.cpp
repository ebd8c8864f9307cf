/*
 * Draws the key face straight to the target, then lays a glowing lamp over its left end from a
 * cached image. That image holds the background and the left slice beneath the glow, so it is
 * rebuilt when the look, position, size or pixel scale changes. The caller must keep the cache
 * between paints for it to help.
 */
#include "products/vesk/ui/obj/SwitchPicture.h"

#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"

namespace vesk::ui::obj
{
bool drawSwitchPicture (juce::Graphics& g, juce::Component& owner, SwitchPicture& cache, const juce::String& base,
                        juce::Rectangle<float> keyRect, bool down, float litLevel)
{
    auto* store = art::Store::getInstance();
    if (store == nullptr)
        return false;
    const float m = (float)art::marginPixels (*store, base, juce::roundToInt (keyRect.getHeight()));
    auto face = keyRect.expanded (m);
    face.setSize (juce::jmax (0.0f, face.getWidth()), juce::jmax (0.0f, face.getHeight()));
    if (!art::drawThreeSlice (*store, g, base + "_{part}" + (down ? "_down" : "_up"), face))
        return false;
    if (litLevel <= 0.0f)
        return true;

    const float height = juce::jmax (0.0f, keyRect.getHeight() + 2.0f * m);
    const auto left = store->size1x (base + "_left");
    // Keeps the slice's proportions: a left slice 20 wide and 40 high drawn at height 60 becomes
    // 30 wide. The floor of 1 prevents a division by zero.
    const float width =
        juce::jmax (0.0f, (float)juce::roundToInt (height / juce::jmax (left.height, 1.0f) * left.width));
    const juce::Rectangle<float> lamp (face.getX(), face.getY(), width, height);
    const auto sprite = base + (down ? "_slit_lit" : "_slit_lit_up");
    // The level is keyed in steps of 1/40: 0.50 and 0.51 both round to 20 and share an image,
    // while 0.53 gives 21 and a new one.
    const auto key = sprite + "|" + juce::String (juce::roundToInt (litLevel * 40.0f)) + "|" +
                     juce::String (lamp.getX()) + " " + juce::String (lamp.getY()) + " " +
                     juce::String (lamp.getWidth()) + " " + juce::String (lamp.getHeight());
    const auto r = lamp.toNearestInt();
    // The face is already drawn, so an empty lamp still counts as success.
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return true;

    const float p = pixelScaleOf (g);
    const bool cached = cache.image.isValid() && cache.key == key && cache.x == r.getX() && cache.y == r.getY() &&
                        cache.width == r.getWidth() && cache.height == r.getHeight() && sameScale (cache.scale, p);
    if (!cached)
    {
        cache.key = key;
        cache.x = r.getX();
        cache.y = r.getY();
        cache.width = r.getWidth();
        cache.height = r.getHeight();
        cache.scale = p;
        juce::Image image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float)r.getWidth() * p)),
                           juce::jmax (1, juce::roundToInt ((float)r.getHeight() * p)), true,
                           juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            // Moves the lamp's corner to the image origin, then scales: with r at (10, 20) and p =
            // 2, the point (15, 20) lands on (10, 0).
            ig.addTransform (juce::AffineTransform::translation ((float)-r.getX(), (float)-r.getY()).scaled (p));
            frame::chassis::paintBehind (ig, owner);
            cache.drawn = art::drawImage (*store, ig, base + "_left", lamp);
        }
        // The inner scope has ended its Graphics by now, so addGlow works on an image with no open
        // context.
        if (cache.drawn)
            art::addGlow (*store, image, sprite, ((lamp - r.getPosition().toFloat()) * p).toNearestInt(), p,
                          juce::Colour (0xffe8402c), litLevel);
        cache.image = image;
    }
    if (cache.drawn)
        art::drawAtScale (g, cache.image, r.getPosition().toFloat(), p);
    return true;
}
} // namespace vesk::ui::obj
