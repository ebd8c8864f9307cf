// The key bed's art: white keys in four shapes (where the black keys cut in),
// black keys, their glow light maps, the lit mouth tile and the dark lip.
//
// A white key is 28 x 112 design px (1008 px / 36 keys); a black key is
// 4/7 of that wide and 17/28 of it long (16 x 68), centred on the boundary
// between two white keys, so it covers 8 px of each.

#include "tools/hwart/VeskArt.h"

namespace talvane::hwart::vesk
{
namespace
{
constexpr float kWhiteW = 28.0f;
constexpr float kWhiteH = 112.0f;
constexpr float kBlackW = 16.0f;
constexpr float kBlackH = 68.0f;
// Height of the key's front edge: it starts at y 100 on a raised key.
constexpr float kLipH = 12.0f;

// The flags tell on which sides a black key overlaps this one. They change the outline only; the
// picture stays 28 x 112 for each shape.
struct KeyShape
{
    const char* name;
    bool cutLeft;
    bool cutRight;
};

// The four rows cover each combination of the two flags. The queued lambdas refer to these rows,
// so they must stay in static storage.
constexpr KeyShape kKeyShapes[] = {
    { "cf", false, true }, { "eb", true, false }, { "dga", true, true }, { "topc", false, false }
};

// The outline of a white key's top surface around the black keys.
juce::Path whiteKeyOutline (const KeyShape& shape, float inset)
{
    // Half a black key plus half a pixel of gap, 8.5 px. With no inset, a key cut on both sides
    // keeps a tongue from x 9 to 19 between its black neighbours.
    const float cut = kBlackW / 2.0f + 0.5f;
    const float left = 0.5f + inset;
    const float right = kWhiteW - 0.5f - inset;
    const float bottom = kWhiteH - 0.5f;
    juce::Path p;
    // The path runs clockwise from the top left, and each notch adds its two points where the path
    // passes it. Out of that order the outline would cross itself.
    p.startNewSubPath (shape.cutLeft ? left + cut : left, 0.0f);
    p.lineTo (shape.cutRight ? right - cut : right, 0.0f);
    if (shape.cutRight)
    {
        // The notch ends at y 69, 1 px past the black key's 68, so a dark gap shows in front of it
        // too.
        p.lineTo (right - cut, kBlackH + 1.0f);
        p.lineTo (right, kBlackH + 1.0f);
    }
    p.lineTo (right, bottom - 3.0f);
    // The control point is the square corner itself, which rounds the last 3 px of both sides.
    p.quadraticTo (right, bottom, right - 3.0f, bottom);
    p.lineTo (left + 3.0f, bottom);
    p.quadraticTo (left, bottom, left, bottom - 3.0f);
    if (shape.cutLeft)
    {
        p.lineTo (left, kBlackH + 1.0f);
        p.lineTo (left + cut, kBlackH + 1.0f);
    }
    // Closing draws the remaining left edge: for a left notch, from (9, 69) back up to (9, 0).
    p.closeSubPath();
    return p;
}

void drawWhiteKey (juce::Graphics& g, const KeyShape& shape, bool down)
{
    // The gaps around the key are the bed's dark.
    g.setColour (juce::Colour (0xff07080a));
    // The full tile is filled, so the notches come out opaque and dark, not transparent.
    g.fillRect (0.0f, 0.0f, kWhiteW, kWhiteH);

    const auto outline = whiteKeyOutline (shape, 0.0f);
    const float shade = down ? 0.93f : 1.0f;
    // The gradient stops where the raised key's front edge begins, because the rows below are
    // repainted by that edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffefeae2).withMultipliedBrightness (shade), 0.0f, 0.0f,
                                             juce::Colour (0xffdcd5ca).withMultipliedBrightness (shade), 0.0f,
                                             kWhiteH - kLipH, false));
    g.fillPath (outline);

    // Side shading and the sheen down the middle.
    {
        // The clip has to end with this block. The outline stroke at the end straddles the path,
        // and its outer half would be cut away if the clip were still active.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.08f), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.14f * kWhiteW, 0.0f, false));
        g.fillRect (0.0f, 0.0f, 0.14f * kWhiteW, kWhiteH);
        // This gradient runs from right to left, so the dark end lies on the key's right edge and
        // mirrors the left side. Each shaded band is 3.92 px wide.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.08f), kWhiteW, 0.0f,
                                                 juce::Colours::transparentBlack, 0.86f * kWhiteW, 0.0f, false));
        g.fillRect (0.86f * kWhiteW, 0.0f, 0.14f * kWhiteW, kWhiteH);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (kWhiteW / 4.0f, 0.0f, kWhiteW / 2.0f, kWhiteH);
        if (down)
        {
            // A pressed key gets a shadow over its top 18 px, as if it had sunk below what lies
            // behind it.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0.0f, 0.0f,
                                                     juce::Colours::transparentBlack, 0.0f, 18.0f, false));
            g.fillRect (0.0f, 0.0f, kWhiteW, 18.0f);
        }

        // The front edge.
        const float lipTop = kWhiteH - (down ? kLipH - 2.0f : kLipH);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc7c0b4), 0.0f, lipTop, juce::Colour (0xffa39b8f),
                                                 0.0f, kWhiteH, false));
        g.fillRect (0.0f, lipTop, kWhiteW, kWhiteH - lipTop);
        g.setColour (juce::Colours::white.withAlpha (down ? 0.35f : 0.55f));
        // The bright row sits directly above the front edge and moves with it.
        g.fillRect (0.5f, lipTop - 1.0f, kWhiteW - 1.0f, 1.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (outline, juce::PathStrokeType (0.6f));
}

void drawBlackKey (juce::Graphics& g, bool down)
{
    // The height of the front face: the top surface ends at y 60 on a raised key and y 63 on a
    // pressed one.
    const float front = down ? 5.0f : 8.0f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The half-transparent shape is 0.5 px wider on each side than the body and shows around it as
    // a soft edge.
    g.fillRoundedRectangle (0.5f, 0.0f, kBlackW - 1.0f, kBlackH, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff31363e), 0.0f, 0.0f, juce::Colour (0xff1d2127), 0.0f,
                                             kBlackH - front, false));
    g.fillRoundedRectangle (1.0f, 0.0f, kBlackW - 2.0f, kBlackH - 1.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (1.0f, 0.0f, 0.2f * kBlackW, kBlackH - front);
    g.setColour (juce::Colours::black.withAlpha (0.12f));
    // The right strip is placed from the body's right edge: 16 - 1 - 3.2 = 11.8, up to 15, to
    // mirror the light strip on the left.
    g.fillRect (kBlackW - 1.0f - 0.2f * kBlackW, 0.0f, 0.2f * kBlackW, kBlackH - front);
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff343941 : 0xff3c424b), 0.0f, kBlackH - front,
                                             juce::Colour (0xff262b32), 0.0f, kBlackH, false));
    // Starting 1 px higher makes the front face overlap the top surface and end at y 67, level
    // with the body's bottom.
    g.fillRoundedRectangle (1.0f, kBlackH - front - 1.0f, kBlackW - 2.0f, front, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.fillRect (2.0f, kBlackH - front - 1.0f, kBlackW - 4.0f, 0.6f);
}

// Light rising from the key's front edge, over its visible surface.
void drawWhiteGlow (juce::Graphics& g, const KeyShape& shape, bool down)
{
    // The half-pixel inset takes the light off the key's sides, so it does not brighten the dark
    // gaps beside it.
    g.reduceClipRegion (whiteKeyOutline (shape, 0.5f));
    const float front = kWhiteH - (down ? 1.0f : 0.0f);
    juce::ColourGradient light (juce::Colours::white, 0.0f, front, juce::Colour (0xff101010), 0.0f, 24.0f, false);
    // The stop is measured from the front edge: on a raised key 0.35 of the 88 px up to y 24 is y
    // 81.2. Most of the brightness is therefore lost in the first 31 px.
    light.addColour (0.35, juce::Colour (0xff8a8a8a));
    g.setGradientFill (light);
    g.fillRect (0.0f, 0.0f, kWhiteW, kWhiteH);
}

void drawBlackGlow (juce::Graphics& g, bool down)
{
    // The brightest value is a grey instead of white, which keeps black keys dimmer than white
    // ones. The starting point moves 2 px down on a pressed key.
    juce::ColourGradient light (juce::Colour (0xffb0b0b0), 0.0f, kBlackH - (down ? 4.0f : 6.0f),
                                juce::Colour (0xff0c0c0c), 0.0f, 8.0f, false);
    g.setGradientFill (light);
    g.fillRoundedRectangle (1.5f, 0.0f, kBlackW - 3.0f, kBlackH - 1.0f, 2.0f);
}

// A tile of light where a voice sounds: centred on the lip (its top 14 px
// below the tile's top), spilling onto the tops of the keys.
void drawMouthTile (juce::Graphics& g)
{
    // The dark lip is 8 px high, so its middle is 14 + 4 = 18 px below the tile's top.
    const juce::Point<float> c (32.0f, 18.0f);
    juce::ColourGradient glow (juce::Colours::white, c, juce::Colours::black, c.translated (30.0f, 0.0f), true);
    glow.addColour (0.3, juce::Colour (0xff9a9a9a));
    glow.addColour (0.65, juce::Colour (0xff2a2a2a));
    g.setGradientFill (glow);
    // Squashing about the glow's own centre keeps it in place while the circle of radius 30
    // becomes an ellipse 16.5 px high on each side, y 1.5 to 34.5. Both fit the 64 x 48 tile, and
    // the fade to black leaves no visible rim.
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.55f, c.x, c.y));
    g.fillEllipse (c.x - 30.0f, c.y - 30.0f, 60.0f, 60.0f);
}

void drawMouthRail (juce::Graphics& g)
{
    // The length of the whole key row, 36 times 28 px, and the same as the width passed in
    // addKeyArt.
    const float w = 1008.0f;
    g.setColour (juce::Colour (0xff0a0d11));
    g.fillRect (0.0f, 0.0f, w, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.setColour (juce::Colour (0xff020304));
    g.fillRoundedRectangle (3.0f, 2.0f, w - 6.0f, 2.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    // The pale line just below the slot acts as its lit lower lip.
    g.fillRect (4.0f, 5.0f, w - 8.0f, 1.0f);
}
} // namespace

void addKeyArt (ArtFolder& art)
{
    for (const auto& shape : kKeyShapes)
        for (const bool down : { false, true })
        {
            // One suffix names both the key and its glow, so the two files of a shape and state
            // can be paired by name.
            const juce::String suffix = juce::String (shape.name) + (down ? "_down" : "_up");
            art.image ("key_white_" + suffix, kWhiteW, kWhiteH,
                       [&shape, down] (juce::Graphics& g) { drawWhiteKey (g, shape, down); });
            // The glow has the key's size and outline and so fits over it without an offset.
            art.lightMap ("key_glow_white_" + suffix, kWhiteW, kWhiteH,
                          [&shape, down] (juce::Graphics& g) { drawWhiteGlow (g, shape, down); });
        }
    for (const bool down : { false, true })
    {
        const juce::String suffix = down ? "_down" : "_up";
        art.image ("key_black" + suffix, kBlackW, kBlackH, [down] (juce::Graphics& g) { drawBlackKey (g, down); });
        art.lightMap ("key_glow_black" + suffix, kBlackW, kBlackH,
                      [down] (juce::Graphics& g) { drawBlackGlow (g, down); });
    }
    art.lightMap ("mouth_tile_lit", 64.0f, 48.0f, drawMouthTile);
    art.image ("mouth_rail_dark", 1008.0f, 8.0f, drawMouthRail);
}
} // namespace talvane::hwart::vesk
