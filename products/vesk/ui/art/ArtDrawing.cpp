/*
 * Works out where named artwork goes and draws it at device resolution. The overloads taking a
 * Store do the work; the others fetch the shared instance and, when there is none, report false,
 * zero, an empty rectangle or the unchanged layout. artBounds and frameRect turn a layout area or
 * a knob's centre and diameter into the full image rectangle, margins included, which is the kind
 * of area drawImage expects. Sizes at 1x and contracts come from the Store, so all results are in
 * logical units except inside drawImage.
 */
#include "products/vesk/ui/art/ArtDrawing.h"

#include <cmath>

namespace vesk::ui::art
{
juce::String frameName (const juce::String& base, int index)
{
    // Index 7 gives "_007"; numbers of more than three digits are kept whole.
    return base + "_" + juce::String (index).paddedLeft ('0', 3);
}

juce::String partName (const juce::String& base, const juce::String& part)
{
    return base.contains ("{part}") ? base.replace ("{part}", part) : base + "_" + part;
}

bool drawImage (Store& store, juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area)
{
    const float s = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Asks for the size in device pixels: an area 50.3 wide at scale 2 needs 101.
    const auto image =
        store.rendered (name, juce::roundToInt (s * area.getWidth()), juce::roundToInt (s * area.getHeight()), s);
    // False before anything is painted, so the caller can still draw something else.
    if (!image.isValid())
        return false;

    // Whole device pixels: the origin snaps to the device grid, the image is
    // drawn 1:1 with device pixels.
    const float x = std::round (s * area.getX()) / s;
    // At scale 2 a coordinate of 10.3 is 20.6 device pixels; it rounds to 21 and comes back as
    // 10.5.
    const float y = std::round (s * area.getY()) / s;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    // With an empty clip the drawing is skipped but the result is still true, because the image
    // exists.
    if (!g.isClipEmpty())
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / s).translated (x, y));
    return true;
}

bool drawImage (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area)
{
    auto* store = Store::getInstance();
    return store != nullptr && drawImage (*store, g, name, area);
}

bool drawThreeSlice (Store& store, juce::Graphics& g, const juce::String& base, juce::Rectangle<float> area)
{
    const auto leftName = partName (base, "left");
    const auto midName = partName (base, "mid");
    const auto rightName = partName (base, "right");
    const auto left = store.size1x (leftName);
    const auto mid = store.size1x (midName);
    const auto right = store.size1x (rightName);
    // All three parts must have a known width; otherwise nothing is drawn, not even the parts that
    // do.
    if (left.width <= 0.0f || mid.width <= 0.0f || right.width <= 0.0f)
        return false;

    // The left part's height sets the scale for both ends: a part 20 x 80 in an area 40 high gives
    // k = 0.5 and l = 10. Rounding gives the ends whole logical widths.
    const float k = area.getHeight() / juce::jmax (left.height, 1.0f);
    const float l = std::round (k * left.width);
    const float r = std::round (k * right.width);
    // The middle stretches over what the ends leave, and shrinks to zero when they need more than
    // the area has.
    const float midWidth = juce::jmax (0.0f, juce::jmax (0.0f, area.getWidth() - l) - r);
    drawImage (store, g, leftName, { area.getX(), area.getY(), l, area.getHeight() });
    drawImage (store, g, midName, { area.getX() + l, area.getY(), midWidth, area.getHeight() });
    drawImage (store, g, rightName, { area.getRight() - r, area.getY(), r, area.getHeight() });
    return true;
}

bool drawThreeSlice (juce::Graphics& g, const juce::String& base, juce::Rectangle<float> area)
{
    auto* store = Store::getInstance();
    return store != nullptr && drawThreeSlice (*store, g, base, area);
}

juce::Rectangle<float> artBounds (Store& store, const juce::String& name, juce::Rectangle<float> layout)
{
    // knob_small_003 without a contract of its own uses knob_small's, then knob's.
    auto lookup = name;
    const Contract* found = store.findContract (lookup);
    while (found == nullptr && lookup.containsChar ('_'))
    {
        // Each turn drops the last underscore and what follows, so the name shrinks until a
        // contract is found or no underscore is left.
        lookup = lookup.upToLastOccurrenceOf ("_", false, false);
        found = store.findContract (lookup);
    }
    // Declared outside the expression because c may refer to it until the end of the function.
    const Contract fallback;
    const auto& c = found != nullptr ? *found : fallback;

    // The size is looked up under the full name, even when the contract came from a shorter one.
    const auto size = store.size1x (name);
    if (size.width <= 0.0f || size.height <= 0.0f)
        return layout;

    juce::Rectangle<float> cut;
    // An explicit cut rectangle takes precedence over a margin.
    if (c.hasCut)
        cut = c.cutRect;
    else if (c.margin > 0.0f)
        cut = { c.margin, c.margin, size.width - 2.0f * c.margin, size.height - 2.0f * c.margin };
    else
        return layout;
    if (cut.getWidth() <= 0.0f || cut.getHeight() <= 0.0f)
        return layout;

    // Scales the image so that its cut lands exactly on the layout. A cut of (10, 10, 50, 25) in a
    // 70 x 45 image and a layout of (10, 10, 100, 50) give a factor of 2 and the bounds (-10, -10,
    // 140, 90).
    const float kx = layout.getWidth() / cut.getWidth();
    const float ky = layout.getHeight() / cut.getHeight();
    return { layout.getX() - kx * cut.getX(), layout.getY() - ky * cut.getY(), kx * size.width, ky * size.height };
}

juce::Rectangle<float> artBounds (const juce::String& name, juce::Rectangle<float> layout)
{
    auto* store = Store::getInstance();
    return store != nullptr ? artBounds (*store, name, layout) : layout;
}

int marginPixels (Store& store, const juce::String& name, int contentPixels)
{
    const float m = store.contract (name).margin;
    const float h = store.size1x (name).height;
    // Also keeps the divisor below positive.
    if (m <= 0.0f || h <= 2.0f * m)
        return 0;
    // The margin at the scale where the content has the given height: margin 10 in an image 120
    // high leaves 100, so 50 content pixels give 5.
    return juce::roundToInt (m * (float)contentPixels / (h - 2.0f * m));
}

int marginPixels (const juce::String& name, int contentPixels)
{
    auto* store = Store::getInstance();
    return store != nullptr ? marginPixels (*store, name, contentPixels) : 0;
}

juce::Rectangle<float> frameRect (Store& store, const juce::String& name, float value, juce::Point<float> centre,
                                  float diameter, int& index)
{
    const auto c = store.contract (name);
    const int last = juce::jmax (c.frames, 1) - 1;
    // Values 0..1 spread over the frames: with 64 frames, 0.25 gives 15.75 and so frame 16. NaN
    // and infinity go to frame 0, as they cannot be converted to int.
    const float position = std::isfinite (value) ? std::round (value * (float)last) : 0.0f;
    index = position < 0.0f ? 0 : juce::jmin (last, (int)position);

    // The index is already set at this point, even if the frame has no size and the rectangle
    // comes back empty.
    const auto size = store.size1x (frameName (name, index));
    if (size.width <= 0.0f)
        return {};
    // The diameter is that of the content, not the image: a frame 80 wide with a content fraction
    // of 0.5 and a diameter of 60 gives k = 1.5 and w = 120. The floor prevents a division by
    // zero.
    const float k = diameter / juce::jmax (size.width * c.contentFrac, 0.001f);
    const float w = k * size.width;
    const float h = k * size.height;
    // Puts the pivot, a fraction of the image, on the centre; a pivot of 0.5 centres the image.
    return { centre.x - w * c.pivot.x, centre.y - h * c.pivot.y, w, h };
}

juce::Rectangle<float> frameRect (const juce::String& name, float value, juce::Point<float> centre, float diameter,
                                  int& index)
{
    // Set first so that the caller gets a defined index without a store too.
    index = 0;
    auto* store = Store::getInstance();
    return store != nullptr ? frameRect (*store, name, value, centre, diameter, index) : juce::Rectangle<float>();
}
} // namespace vesk::ui::art
