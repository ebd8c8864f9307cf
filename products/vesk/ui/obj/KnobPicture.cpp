// The knob's composed picture (chassis, groove, frame, ring with bloom,
// lens), cached per look, and the strip's cached knob picture.

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"

#include <cmath>

namespace vesk::ui::obj
{
namespace
{
juce::String rectText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " +
           juce::String (r.getHeight());
}

// Keeps fractional coordinates, so even a move of less than a pixel gives a different cache key.
juce::String rectText (juce::Rectangle<float> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " +
           juce::String (r.getHeight());
}

juce::Image newPicture (juce::Rectangle<int> area, float p)
{
    const int w = juce::jmax (1, juce::roundToInt ((float)area.getWidth() * p));
    const int h = juce::jmax (1, juce::roundToInt ((float)area.getHeight() * p));
    return juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
}

// Image pixels of a component rectangle inside a picture whose origin is `origin`.
juce::Rectangle<int> inPicture (juce::Rectangle<float> r, juce::Point<int> origin, float p)
{
    // A left edge of 30 with origin 10 at scale 2 lands on pixel 40.
    return ((r - origin.toFloat()) * p).toNearestInt();
}
} // namespace

// Hides arcs shorter than 0.75 degrees, about 0.3 percent of the travel, measured from the centre
// for bipolar knobs and from the left stop otherwise.
bool KnobA::ringShown (float angle, bool bipolar)
{
    const float start = bipolar ? 0.0f : -135.0f;
    return std::abs (angle - start) >= 0.75f;
}

// With a unipolar value at 0 degrees, a pixel at 1.5 weighs 0.5 and one at -136 weighs 0. A
// bipolar value at -45 fades the other way: -46.5 weighs 0.5 and 1 weighs 0.
float KnobA::ringWeight (float pixelAngle, float angle, bool bipolar)
{
    const float start = bipolar ? 0.0f : -135.0f;
    const float lo = juce::jmin (start, angle), hi = juce::jmax (start, angle);
    if (pixelAngle >= lo && pixelAngle <= hi)
        return 1.0f;
    // The ring ends sharply at its start and fades over 3 degrees past the value.
    if (angle < start)
        return pixelAngle > hi ? 0.0f : juce::jmax (0.0f, 1.0f - (lo - pixelAngle) / 3.0f);
    return pixelAngle < lo ? 0.0f : juce::jmax (0.0f, 1.0f - (pixelAngle - hi) / 3.0f);
}

// Adds the lit arc straight into the picture's pixels: the ring art becomes a coverage mask, each
// pixel is weighted by its angle, and the result is added as accent light, once sharp and once
// blurred. If the art is absent the picture simply stays without a ring.
void KnobA::addRing (juce::Image& image, float p, float angle, float glowLevel)
{
    auto* store = art::Store::getInstance();
    if (store == nullptr)
        return;
    const auto grooveArt = localRect (grooveArtDesign(), layoutBounds, scale).toFloat();
    const auto area = inPicture (grooveArt, lensRect.getPosition(), p);
    if (area.isEmpty())
        return;
    const auto ring = store->rendered (grooveName() + "_ring", area.getWidth(), area.getHeight(), p);
    if (!ring.isValid())
        return;
    const int w = ring.getWidth(), h = ring.getHeight();
    auto m = art::linearCoverage (ring);
    if ((int)m.size() != w * h)
        return;

    // Starts just above zero because the bloom below divides by the peak, and a blank mask would
    // make that zero.
    float peak = 0.000001f;
    for (const float v : m)
        peak = juce::jmax (peak, v);

    // Holds each pixel centre's angle in degrees clockwise from up, hence x as the first argument
    // of atan2; a pixel directly right of centre gets 90. It depends only on the size, so it is
    // reused as the value moves.
    if ((int)angleTable.size() != w * h || angleWidth != w || angleHeight != h)
    {
        angleTable.resize ((size_t)(w * h));
        angleWidth = w;
        angleHeight = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                angleTable[(size_t)(y * w + x)] = juce::radiansToDegrees (
                    std::atan2 ((float)x + 0.5f - (float)w / 2.0f, (float)h / 2.0f - ((float)y + 0.5f)));
    }

    std::vector<float> weighted (m.size(), 0.0f);
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i] > 0.0f)
            weighted[i] = m[i] * ringWeight (angleTable[i], angle, spec.bipolar);

    const auto accent = juce::Colour (palette::accent);
    art::addLight (image, area.getPosition(), weighted, w, h, accent, glowLevel);

    auto bloom = weighted;
    art::boxBlur (bloom, w, h, juce::jmax (1, juce::roundToInt (p * 3.0f)));
    // Confines the blurred light to the groove: full strength where the mask reaches 35 percent of
    // its peak, half at 17.5 percent, nothing where the mask is empty.
    for (size_t i = 0; i < bloom.size(); ++i)
        bloom[i] *= juce::jmin (m[i] / (peak * 0.35f), 1.0f);
    art::addLight (image, area.getPosition(), bloom, w, h, accent, glowLevel * 0.18f * 2.5f);
}

// Composes the knob once per distinct look and then only copies it. A position outside 0..1 is
// clamped before it selects a frame or an angle.
void KnobA::drawPicture (juce::Graphics& g, float f, float glowLevel, float lens)
{
    if (lensRect.isEmpty())
        return;
    const float p = pixelScaleOf (g);
    const float position = juce::jlimit (0.0f, 1.0f, f);
    const float angle = position * 270.0f - 135.0f;
    const auto knob = localRect (spec.knobRect, layoutBounds, scale).toFloat();
    int n = 0;
    const auto frame = art::frameRect (artName(), position, knob.getCentre(), knob.getWidth(), n);

    // Rounds the look so that invisible changes reuse the picture: angle to quarter degrees, glow
    // and lens to fortieths. Angles 10.05 and 10.1 both give 40. Anything new that affects the
    // picture must be added here, or a stale one is shown.
    const auto key = juce::String (n) + "|" + juce::String (juce::roundToInt (angle * 4.0f)) + "|" +
                     juce::String (juce::roundToInt (glowLevel * 40.0f)) + "|" +
                     juce::String (juce::roundToInt (lens * 40.0f)) + "|" + (lit ? "1" : "0") + "|" +
                     rectText (lensRect);

    if (!(picture.isValid() && key == pictureKey && sameScale (pictureScale, p)))
    {
        ++builds;
        pictureKey = key;
        pictureScale = p;
        auto image = newPicture (lensRect, p);
        bool frameDrawn = false;
        {
            // This context lives in its own block so that it is finished before the ring and lens
            // code changes the image's pixels directly.
            juce::Graphics ig (image);
            ig.addTransform (
                juce::AffineTransform::translation ((float)-lensRect.getX(), (float)-lensRect.getY()).scaled (p));
            // The image has no alpha, so the background is painted into it first; otherwise the
            // area around the knob would be black.
            frame::chassis::paintBehind (ig, *this);
            if (grooveName().isNotEmpty())
                art::drawImage (ig, grooveName(), localRect (grooveArtDesign(), layoutBounds, scale).toFloat());
            if (!frame.isEmpty())
                frameDrawn = art::drawImage (ig, art::frameName (artName(), n), frame);
            // Missing frame art falls back to a plain disc, and the lens layers below are then
            // skipped.
            if (!frameDrawn)
            {
                ig.setColour (juce::Colour (palette::graphite));
                ig.fillRoundedRectangle (knob, knob.getWidth() / 2.0f);
            }
        }

        if (grooveName().isNotEmpty() && glowLevel > 0.0f && ringShown (angle, spec.bipolar))
            addRing (image, p, angle, glowLevel);

        // Cross-fades two lens layers: a level of 0.25 adds the idle art at 0.75 and the lit art
        // at 0.25. From 1 upwards the idle layer is skipped, which keeps its weight from going
        // negative.
        if (frameDrawn && lit)
        {
            const auto area = inPicture (frame, lensRect.getPosition(), p);
            const auto white = juce::Colours::white;
            if (lens < 1.0f)
                art::addGlow (image, art::frameName (artName() + "_lensidle", n), area, p, white, 1.0f - lens);
            if (lens > 0.0f)
                art::addGlow (image, art::frameName (artName() + "_lens", n), area, p, white, lens);
        }
        picture = image;
    }
    // One image pixel per point allows a direct copy. If drawAt returns false, the ordinary scaled
    // draw below takes over.
    if (p == 1.0f)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        keptPicture.setPicture (picture);
        if (keptPicture.drawAt (g, lensRect.getX(), lensRect.getY()))
            return;
    }
    art::drawAtScale (g, picture, lensRect.getPosition().toFloat(), p);
}

// Draws a static knob from a cache the caller owns, with the idle lens at full weight and no ring.
// It returns false when the frame or the visible area is empty, or when the frame art could not be
// drawn.
bool drawKnobPicture (juce::Graphics& g, juce::Component& owner, KnobPicture& cache, const juce::String& grooveName,
                      juce::Rectangle<float> grooveRect, const juce::String& knobName, float value,
                      juce::Rectangle<float> knobRect)
{
    int n = 0;
    const auto frame =
        art::frameRect (knobName, juce::jlimit (0.0f, 1.0f, value), knobRect.getCentre(), knobRect.getWidth(), n);
    if (frame.isEmpty())
        return false;
    auto bounds = frame;
    if (grooveName.isNotEmpty())
        if (const auto groove = art::artBounds (grooveName, grooveRect); !groove.isEmpty())
            bounds = bounds.getUnion (groove);

    const auto frameImage = art::frameName (knobName, n);
    const auto key = frameImage + "|" + rectText (frame);
    const auto area = bounds.getSmallestIntegerContainer().getIntersection (owner.getLocalBounds());
    if (area.isEmpty())
        return false;

    const float p = pixelScaleOf (g);
    // Position, size and scale are compared apart from the key, so moving the slot or changing the
    // display scale rebuilds the image.
    const bool cached = cache.image.isValid() && cache.key == key && cache.x == area.getX() && cache.y == area.getY() &&
                        cache.width == area.getWidth() && cache.height == area.getHeight() &&
                        sameScale (cache.scale, p);
    if (!cached)
    {
        cache.key = key;
        cache.x = area.getX();
        cache.y = area.getY();
        cache.width = area.getWidth();
        cache.height = area.getHeight();
        cache.scale = p;
        auto image = newPicture (area, p);
        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (p));
            frame::chassis::paintBehind (ig, owner);
            if (grooveName.isNotEmpty())
                art::drawImage (ig, grooveName, art::artBounds (grooveName, grooveRect));
            // The outcome is cached with the image, so a failed draw keeps returning false without
            // another attempt until the key, area or scale changes.
            cache.drawn = art::drawImage (ig, frameImage, frame);
        }
        if (cache.drawn)
            art::addGlow (image, art::frameName (knobName + "_lensidle", n), inPicture (frame, area.getPosition(), p),
                          p, juce::Colours::white, 1.0f);
        cache.image = image;
    }
    if (cache.drawn)
        art::drawAtScale (g, cache.image, area.getPosition().toFloat(), p);
    return cache.drawn;
}
} // namespace vesk::ui::obj
