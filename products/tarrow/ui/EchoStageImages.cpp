/*
 * Draws pixels into images that later frames only place and blend. The two full-stage pictures are
 * laid out in component units and drawn through a scale of renderScale, while the glow images and
 * lane sprites have sizes of their own that ignore that scale. Both big pictures take the same
 * floor height from plotArea and put the horizon at a fifth of it, so their perspective lines
 * meet. Each renderer also drops or marks stale what was built from its earlier result, and
 * plotArea and renderScale must be current before the stage pictures are drawn.
 */
#include "products/tarrow/ui/EchoStageDisplay.h"
#include "products/tarrow/ui/PixelBlend.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/editor/BackdropPainters.h"

#include <algorithm>
#include <cmath>

// The echo stage's cached images: the backdrop, the accent-tinted stage
// background, the glow column and band, and each lane's eight sprites. They
// are rendered only on a change of size, pixel scale, accent or character.
namespace skerrowui
{
namespace
{
// Saturation and brightness are clamped so that callers may scale them freely; hue goes through as
// given. The result is opaque, so a source colour's alpha has to be put back by the caller.
juce::Colour hsv (float h, float s, float v)
{
    return juce::Colour::fromHSV (h, juce::jlimit (0.0f, 1.0f, s), juce::jlimit (0.0f, 1.0f, v), 1.0f);
}

// Blends in hue, saturation and brightness, taking the shorter way round the hue circle. From hue
// 0.9 to 0.1 the difference of -0.8 becomes 0.2, so the blend passes through red instead of
// crossing every other hue. Alpha comes from the first colour alone.
juce::Colour lerpColourHue (juce::Colour a, juce::Colour b, float t)
{
    float ha, sa, va, hb, sb, vb;
    a.getHSB (ha, sa, va);
    b.getHSB (hb, sb, vb);
    float dh = hb - ha;
    if (dh > 0.5f)
        dh -= 1.0f;
    if (dh < -0.5f)
        dh += 1.0f;
    float h = ha + dh * t;
    // The shorter way can leave the 0 to 1 range: 0.9 + 0.2 * 0.75 gives 1.05, which wraps to
    // 0.05, and a negative hue wraps up from 1.
    h -= std::floor (h);
    return juce::Colour::fromHSV (h, sa + (sb - sa) * t, va + (vb - va) * t, a.getFloatAlpha());
}

// Scales each channel's distance from white by `keep`, which must lie within 0 to 1 for the result
// to fit a byte: 1 leaves the colour alone and 0 gives white. With 5/7, a channel of 45 becomes
// 255 - 210 * 5/7 = 105.
juce::Colour moveToWhite (juce::Colour c, float keep)
{
    const auto ch = [keep] (juce::uint8 v) { return (juce::uint8)juce::roundToInt (255.0f - (255.0f - v) * keep); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Starts fully transparent, which the sprites rely on because they are drawn over it, and is at
// least one pixel each way so that a zero size still gives a valid image.
juce::Image blankImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
}

// An image filled per pixel from a colour and alpha function.
template <typename Fn> juce::Image perPixel (int w, int h, Fn fn)
{
    auto image = blankImage (w, h);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // A function that sets neither value leaves the pixel clear. The colour's own alpha is
            // ignored; only the separate alpha counts, clamped to 0 to 1.
            juce::Colour c;
            float alpha = 0.0f;
            fn (x, y, c, alpha);
            data.setPixelColour (x, y, c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
        }
    return image;
}

// The part of a sprite that holds anything, with a clear margin wide enough
// that resampling it where the whole sprite would be gives the same pixels.
juce::Rectangle<int> contentBounds (const juce::Image& image)
{
    constexpr int margin = 8;
    // Pixels are read as PixelARGB below, so the image must be in ARGB format, as blankImage makes
    // it.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // The box starts inside out, so the first pixel found sets all four edges, and x1 stays at -1
    // if none is found. A wholly clear image then returns its full bounds rather than an inverted
    // box.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    // Each pixel's alpha read in place (getPixelColour makes a whole colour).
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0)
            {
                x0 = juce::jmin (x0, x);
                y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x);
                y1 = juce::jmax (y1, y);
            }
    if (x1 < x0)
        return image.getBounds();
    // The added 1 turns the last filled column and row into exclusive edges. Pixels spanning
    // columns 61 to 130 give 53 to 139, 86 wide, and the intersection keeps the margin from
    // reaching past the image.
    return juce::Rectangle<int>::leftTopRightBottom (x0 - margin, y0 - margin, x1 + 1 + margin, y1 + 1 + margin)
        .getIntersection (image.getBounds());
}

// The diameter is 0.36 of a 192 pixel sprite, centred at 96, so the sphere runs from 61.44 to
// 130.56. The gradients of the bead, rim and ring repeat those edges as literals and must change
// along with it.
constexpr float sphereDiameter = 69.12f;
const juce::Rectangle<float> sphere (96.0f - sphereDiameter / 2.0f, 96.0f - sphereDiameter / 2.0f, sphereDiameter,
                                     sphereDiameter);

// Every pixel of `image` set to `pixel`.
void fillPixels (juce::Image& image, juce::PixelARGB pixel)
{
    // Writes four-byte ARGB values, already premultiplied, straight over what was there. Rows are
    // addressed one at a time because a line in memory may be longer than the image is wide.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const auto value = pixel.getNativeARGB();
    for (int y = 0; y < data.height; ++y)
    {
        auto* row = reinterpret_cast<juce::uint32*> (data.getLinePointer (y));
        std::fill (row, row + data.width, value);
    }
}

// The kit's grain over the whole of `image`; drawn unscaled, blended straight
// into it (the same bytes as the kit's tiled fill).
void addGrain (juce::Graphics& g, juce::Image& image, float width, float height, float scale)
{
    constexpr float opacity = 0.008f;
    // Direct blending ignores the transform in `g`, so it is taken only when one unit is exactly
    // one pixel and the image matches the area. At other scales the grain is drawn through `g`.
    if (scale == 1.0f && image.getFormat() == juce::Image::ARGB && (float)image.getWidth() == width &&
        (float)image.getHeight() == height)
        blendTiled (image, vantor4::glass::makeGrainTile(), opacity);
    else
        vantor4::glass::paintGrain (g, { 0.0f, 0.0f, width, height }, opacity);
}
} // namespace

// Paints from back to front: sky, floor lines, depth words and ticks, then the vignette and the
// grain over them all. It depends on size, plot and scale but not on the accent, so a change of
// tint does not need it.
void EchoStageDisplay::renderBackdrop()
{
    compositeStale = true;
    ++backdropRenders;
    // The minimum of 8 keeps the image and the gradients usable while the component has no size
    // yet.
    const int w = juce::jmax (8, getWidth()), h = juce::jmax (8, getHeight());
    // The bare backdrop may be this one: let go, its memory is taken again.
    if (bareBackdrop == backdrop)
        bareBackdrop = {};
    backdrop = {};
    backdrop = backdropMemory.image (juce::Image::ARGB, juce::roundToInt (w * renderScale),
                                     juce::roundToInt (h * renderScale));
    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (renderScale));
    // F is the floor's front edge and 0.2 * F its horizon, the same floor top that forEachRepeat
    // computes. Changing either alone would part the repeats from the floor drawn here.
    const float W = (float)w, F = juce::jmax (plotArea.getBottom() + 8.0f, 60.0f);

    {
        // The sky's opaque gradient sets the whole pixels it covers.
        juce::Graphics::ScopedSaveState underSky (g);
        // The height is cut down to whole pixels so the row the sky covers only in part still gets
        // a solid base. With F at 408 the sky ends at 252.96, so rows 0 to 251 are skipped and row
        // 252 is filled first.
        g.excludeClipRegion ({ 0, 0, w, (int)(0.62f * F) });
        g.fillAll (juce::Colour (0xff0b0d11));
    }
    // The horizon's place within the sky gradient, about 0.32, as the sky reaches down to 0.62 *
    // F. The lightest stop sits there, and the last added stop, 45% of the way on from it, falls
    // at about 0.63.
    const float u = 0.2f / 0.62f;
    juce::ColourGradient sky (juce::Colour (0xff0b0d11), 0.0f, 0.0f, juce::Colour (0xff08090c), 0.0f, 0.62f * F, false);
    sky.addColour (u / 2.0f, juce::Colour (0xff08090c).interpolatedWith (juce::Colour (0xff151b26), 0.4f));
    sky.addColour (u, juce::Colour (0xff151b26));
    sky.addColour ((1.0f - u) * 0.45f + u,
                   juce::Colour (0xff151b26).interpolatedWith (juce::Colour (0xff0b0d11), 0.55f));
    g.setGradientFill (sky);
    vantor4::glass::fillLinearRect (g, { 0.0f, 0.0f, W, 0.62f * F });

    for (int i = 1; i <= 10; ++i)
    {
        // The power of 1.8 crowds the lines towards the horizon to suggest distance. With F at 408
        // the first lies at about 86.6, only 5 below the horizon, the fifth at about 172 and the
        // last at about 396.
        const float y = 0.2f * F + (0.97f * F - 0.2f * F) * std::pow (i / 10.0f, 1.8f);
        g.setColour (juce::Colour (0xff232a36).withAlpha (0.35f + 0.55f * i / 10.0f));
        g.fillRect (0.0f, y, W, 1.0f);
    }
    g.setColour (juce::Colour (0xff232a36).withAlpha ((juce::uint8)76));
    // Lines stand W/9 apart at the front and W/16 apart at the horizon, so they converge. The
    // outermost start beyond the image's sides and meet the horizon at 0.125 * W and 0.875 * W.
    for (int i = -6; i <= 6; ++i)
        g.drawLine (W / 2.0f + i * W / 9.0f, F, W / 2.0f + i * W / 16.0f, 0.2f * F, 1.0f);

    const auto font = vantor4::glass::makeKernedFont (10.0f, 0.18f, true);
    g.setColour (juce::Colour (0xff79818c));
    for (const auto& [word, y] : { std::pair<const char*, float>{ "BACK", 0.36f * F }, { "FRONT", 0.92f * F } })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, word, 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        const float width = font.getStringWidthFloat (word);
        // The order matters: the word is centred on its own middle, then turned to read upwards,
        // then moved. Its middle so lands at y and its baseline at W - 11, where the ticks end
        // too.
        path.applyTransform (juce::AffineTransform::translation (-width / 2.0f, 0.0f)
                                 .rotated (-juce::MathConstants<float>::halfPi)
                                 .translated (W - 11.0f, y));
        g.fillPath (path);
    }
    g.setColour (juce::Colour (0xff272c35).withAlpha ((juce::uint8)204));
    for (int i = 0; i <= 3; ++i)
    {
        const float y = 0.4f * F + (0.78f * F - 0.4f * F) * i / 3.0f;
        g.drawLine (W - 17.0f, y, W - 11.0f, y, 1.0f);
    }
    vantor4::glass::paintVignette (g, { 0.0f, 0.0f, W, (float)h }, 0.14f);
    addGrain (g, backdrop, W, (float)h, renderScale);
}

// Builds the tinted layer that lies over the backdrop. The wash, haze, horizon and floor lines go
// in first and are dimmed row by row; the glow at the time axis's start and the grain follow, so
// the dimming does not touch them. The address of `image` is compared with that of `background`,
// so the current background must be passed as the member itself, not as a copy.
void EchoStageDisplay::renderStageBackground (juce::Image& image, juce::Colour a)
{
    compositeStale = true;
    const int w = juce::jmax (1, getWidth()), h = juce::jmax (1, getHeight());
    const int pw = juce::jmax (1, juce::roundToInt (w * renderScale)),
              ph = juce::jmax (1, juce::roundToInt (h * renderScale));
    const float W = (float)w, HH = (float)h;
    // The backdrop's wash covers every pixel fully where the scaled area
    // reaches the image's edges: over clear pixels it leaves its own colour,
    // so the image starts filled with it instead of cleared and blended.
    const bool washFills = W * renderScale >= (float)pw && HH * renderScale >= (float)ph;
    const bool fresh = image.isNull() || image.getWidth() != pw || image.getHeight() != ph;
    if (fresh)
    {
        // The current background's pixels are kept across sizes; one fading
        // out has its own.
        image = {};
        image = &image == &background ? backgroundMemory.image (juce::Image::ARGB, pw, ph)
                                      : juce::Image (juce::Image::ARGB, pw, ph, !washFills);
    }
    else if (!washFills)
        image.clear (image.getBounds());

    float H, S, B;
    a.getHSB (H, S, B);
    const float wf = juce::jmax (plotArea.getBottom() + 8.0f, 60.0f), D = 0.2f * wf;
    const auto base = hsv (H, 0.38f * S, B);
    {
        vantor4::glass::BackdropStyle style{
            0.014f, 0.08f, 0.03f, 0.06f, 0.0f, 0.0f, 0.0f, 0.5f, D / juce::jmax (HH, 1.0f), 0.095f
        };
        // The wash strength is read for the fill before it is set to zero; otherwise paintBackdrop
        // would lay the wash on a second time.
        if (washFills)
        {
            fillPixels (image, base.withAlpha (style.wash).getPixelARGB());
            style.wash = 0.0f;
        }
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (renderScale));
        vantor4::glass::paintBackdrop (g, { 0.0f, 0.0f, W, HH }, base, style, 1.0f);

        const auto hot = hsv (H, S, juce::jmin (1.55f * B, 1.0f));
        // The stops do not simply fall: strength drops to 0.0052, rises again to 0.008 at half the
        // radius and is gone at 0.64, which leaves a faint ring. With W at 1000 the radius is 300,
        // the ring lies at 150 and the haze ends at 192.
        juce::ColourGradient haze (hot.withAlpha (0.026f), 0.22f * W, 0.42f * D, hot.withAlpha (0.0f),
                                   0.22f * W + juce::jmax (0.3f * W, 150.0f), 0.42f * D, true);
        haze.addColour (0.18, hot.withAlpha (0.0143f));
        haze.addColour (0.34, hot.withAlpha (0.0052f));
        haze.addColour (0.5, hot.withAlpha (0.008f));
        haze.addColour (0.64, hot.withAlpha (0.0f));
        g.setGradientFill (haze);
        vantor4::glass::fillRadialRect (g, { 0.0f, 0.0f, W, D + 0.12f * wf });

        // This gradient runs upwards, from the floor's front edge to the horizon, so a stop at 0.3
        // lies 30% of the way up.
        juce::ColourGradient wash (base.withAlpha (15.0f / 255.0f), W / 2.0f, wf, base.withAlpha (0.0f), W / 2.0f, D,
                                   false);
        wash.addColour (0.3, base.withAlpha (8.0f / 255.0f));
        wash.addColour (0.55, base.withAlpha (2.0f / 255.0f));
        wash.addColour (0.78, base.withAlpha (1.0f / 255.0f));
        g.setGradientFill (wash);
        vantor4::glass::fillLinearRect (g, { 0.0f, D, W, wf - D });

        // The band reaches 0.08 of the floor height above the horizon and 0.14 below it, so the
        // horizon is at 0.08 / 0.22 of the gradient, where its strongest stop goes.
        const float t = 0.08f / 0.22f;
        juce::ColourGradient horizon (base.withAlpha (0.0f), W / 2.0f, D - 0.08f * wf, base.withAlpha (0.0f), W / 2.0f,
                                      D + 0.14f * wf, false);
        horizon.addColour (t / 2.0f, base.withAlpha (4.0f / 255.0f));
        horizon.addColour (t, base.withAlpha (15.0f / 255.0f));
        horizon.addColour ((1.0f - t) / 2.0f + t, base.withAlpha (4.0f / 255.0f));
        g.setGradientFill (horizon);
        vantor4::glass::fillLinearRect (g, { 0.0f, D - 0.08f * wf, W, 0.22f * wf });

        for (int i = 1; i <= 10; ++i)
        {
            // The backdrop's line spacing, but cut down to whole units, so that at a scale of 1
            // each line fills a single row instead of blurring over two.
            const float y = std::floor (D + (0.97f * wf - D) * std::pow (i / 10.0f, 1.8f));
            g.setColour (base.withAlpha (0.04f + 0.075f * i / 10.0f));
            g.fillRect (0.0f, y, W, 1.0f);
        }
    }

    {
        // Colour and alpha bytes are scaled alike, which suits premultiplied pixels: the layer
        // grows more transparent away from the horizon rather than darker. The block ends the
        // pixel access before drawing starts again.
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        for (int k = 0; k < data.height; ++k)
        {
            // Back from pixel rows to component units. The factor is 1 at the horizon, falling to
            // 0.1 at the top and to 0.2 at the floor's front edge and beyond. Halfway down the
            // floor it is about 0.65, a scale of 167 in 256ths.
            const float y = (float)k / renderScale;
            float f;
            if (y < D)
                f = juce::jmax (1.0f - 0.9f * std::pow ((D - y) / juce::jmax (D, 1.0f), 1.1f), 0.1f);
            else
                f = juce::jmax (1.0f - 0.8f * std::pow (juce::jmin ((y - D) / juce::jmax (wf - D, 1.0f), 1.0f), 1.2f),
                                0.2f);
            const int scale = juce::roundToInt (256.0f * f);
            scaleBytes (data.getLinePointer (k), data.width * data.pixelStride, scale);
        }
    }

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (renderScale));
    // The same x as timeLeft(), so the glow marks where time zero lies; the two offsets of 26 must
    // stay equal.
    const float ox = plotArea.getX() + 26.0f, oy = plotArea.getBottom() - 0.075f * plotArea.getHeight();
    const float r = juce::jmax (0.055f * plotArea.getWidth(), 40.0f);
    const auto glowColour = lerpColourHue (juce::Colour (0xffe8eef4), a, 0.2f);
    juce::ColourGradient origin (glowColour.withAlpha (46.0f / 255.0f), ox, oy, glowColour.withAlpha (0.0f), ox + r, oy,
                                 true);
    origin.addColour (0.3, glowColour.withAlpha (24.0f / 255.0f));
    origin.addColour (0.55, glowColour.withAlpha (10.0f / 255.0f));
    origin.addColour (0.8, glowColour.withAlpha (3.0f / 255.0f));
    {
        juce::Graphics::ScopedSaveState state (g);
        // Flattens the circle and its gradient together about their centre. With a radius of 55
        // the glow is 110 wide and about 24 tall. The saved state keeps the grain below from being
        // flattened too.
        g.addTransform (juce::AffineTransform::scale (1.0f, 0.22f, ox, oy));
        g.setGradientFill (origin);
        g.fillEllipse (ox - r, oy - r, 2.0f * r, 2.0f * r);
    }
    addGrain (g, image, W, HH, renderScale);
}

// Needed after a change of accent or plot height. The column is 33 wide and two thirds of the plot
// high, solid at its foot and clear at its top.
void EchoStageDisplay::rebuildGlowImages()
{
    const auto g0 = lerpColourHue (juce::Colour (0xffe8eef4), accent, 0.2f);
    const int h = juce::jmax (8, (int)std::ceil (0.66f * plotArea.getHeight()));
    if (glowColumn.isValid() && glowColumn.getHeight() == h)
        glowColumn.clear (glowColumn.getBounds());
    else
        glowColumn = blankImage (33, h);
    {
        juce::Graphics g (glowColumn);
        g.setGradientFill (juce::ColourGradient (g0, 0.0f, (float)h, g0.withAlpha (0.0f), 0.0f, 0.0f, false));
        g.fillRoundedRectangle (0.0f, 0.0f, 33.0f, (float)h, 8.0f);
    }
    withBand = {}; // drawn with the band being replaced
    // The column may have been redrawn within the same image, so copies kept from it would go on
    // showing the old accent.
    keptGlows.clear();
    glowBand = perPixel (8, 96,
                         [this] (int, int y, juce::Colour& c, float& alpha)
                         {
                             // Runs from -1 in the first row to 1 in the last, where the alpha is
                             // down to about 0.015. The eight columns are identical, as x plays no
                             // part.
                             const float t = ((float)y - 47.5f) / 47.5f;
                             c = accent;
                             alpha = std::exp (-4.2f * t * t);
                         });
}

// Derives every colour from the character's one colour, draws the eight sprites, then trims each
// to its content. The sprites are the same at any depth; size is applied when they are drawn.
void EchoStageDisplay::rebuildLaneSprites (Lane& l, int character)
{
    const auto c = characterColour (character);
    float H, S, B;
    c.getHSB (H, S, B);
    const auto hot = hsv (H, S, juce::jmin (1.55f * B, 1.0f));
    const auto pale = moveToWhite (c, 5.0f / 7.0f);
    const auto mixed = hot.interpolatedWith (pale, 0.4f);
    const auto warm = vantor4::glass::tintWithWarmAccent (c, mixed);
    const auto core = hsv (H, 0.18f * S, 1.0f), light = hsv (H, 0.55f * S, 1.0f);
    const auto deep1 = hsv (H, 0.55f * S, 0.125f), deep2 = hsv (H, 0.5f * S, 0.085f),
               deep3 = hsv (H, 0.45f * S, 0.045f);

    auto& sp = l.sprites;
    {
        sp[bead] = blankImage (192, 192);
        juce::Graphics g (sp[bead]);
        juce::ColourGradient grad (deep1.withAlpha (0.9f), 96.0f, 96.0f, deep3.withAlpha (0.96f), 96.0f, 61.44f, true);
        grad.addColour (0.55, deep2.withAlpha (0.93f));
        grad.addColour (0.85, deep3.withAlpha (242.0f / 255.0f));
        g.setGradientFill (grad);
        g.fillEllipse (sphere);
    }
    {
        sp[glow] = blankImage (192, 192);
        juce::Graphics g (sp[glow]);
        // The radius of 96 reaches the sprite's edge exactly where alpha gets to zero, so no
        // square outline shows. Strength falls from 0.97 to 0.42 within the first 19 pixels and
        // then tails off slowly.
        juce::ColourGradient grad (core.withAlpha (0.97f), 96.0f, 96.0f, warm.withAlpha (0.0f), 96.0f, 0.0f, true);
        grad.addColour (0.055, light.withAlpha (0.94f));
        grad.addColour (0.115, c.withAlpha (0.86f));
        grad.addColour (0.2, mixed.withAlpha (0.42f));
        grad.addColour (0.3, warm.withAlpha (0.155f));
        grad.addColour (0.36, warm.withAlpha (0.095f));
        grad.addColour (0.52, warm.withAlpha (11.0f / 255.0f));
        grad.addColour (0.72, warm.withAlpha (4.0f / 255.0f));
        g.setGradientFill (grad);
        g.fillEllipse (0.0f, 0.0f, 192.0f, 192.0f);
    }
    {
        sp[rim] = blankImage (192, 192);
        juce::Graphics g (sp[rim]);
        juce::ColourGradient grad (hsv (H, 0.45f * S, 1.0f).withAlpha (242.0f / 255.0f), 96.0f, 61.44f,
                                   juce::Colour (0xeb232933), 96.0f, 130.56f, false);
        grad.addColour (0.32, c.withAlpha (199.0f / 255.0f));
        grad.addColour (0.62, juce::Colour (0xe03a424e));
        g.setGradientFill (grad);
        g.drawEllipse (sphere, 3.4f);
        // These colours are written without an alpha byte, so they are clear until withAlpha gives
        // them one. The two thin circles hug the outer and inner edges of the 3.4 wide stroke.
        g.setColour (juce::Colour (0x0d1116).withAlpha (217.0f / 255.0f));
        g.drawEllipse (59.14f, 59.14f, 73.72f, 73.72f, 1.3f);
        g.setColour (juce::Colour (0x0a0e13).withAlpha (153.0f / 255.0f));
        g.drawEllipse (64.04f, 64.04f, 63.92f, 63.92f, 1.1f);
        // Half-width, half-height and alpha of three tilted ellipses on one centre, up and left of
        // the middle. The largest and faintest comes first so that the small bright ones land on
        // top.
        const std::tuple<float, float, float> glints[] = { { 8.9856f, 4.4928f, 0.18f },
                                                           { 6.5664f, 2.9376f, 0.8f },
                                                           { 3.9744f, 1.65888f, 0.95f } };
        for (const auto& [rx, ry, alpha] : glints)
        {
            juce::Path p;
            p.addEllipse (81.4848f - rx, 79.7568f - ry, 2.0f * rx, 2.0f * ry);
            p.applyTransform (juce::AffineTransform::rotation (-0.55f, 81.4848f, 79.7568f));
            g.setColour (juce::Colour (0xfff4f8fc).withAlpha (alpha));
            g.fillPath (p);
        }
        g.setColour (juce::Colour (0xf4f8fc).withAlpha (51.0f / 255.0f));
        g.fillEllipse (104.9856f, 107.7504f, 3.8016f, 3.1104f);
    }
    {
        sp[ring] = blankImage (192, 192);
        juce::Graphics g (sp[ring]);
        juce::ColourGradient grad (hsv (H, 0.3f * S, 1.0f), 96.0f, 61.44f, c.withAlpha (115.0f / 255.0f), 96.0f,
                                   130.56f, false);
        grad.addColour (0.35, c.withAlpha (235.0f / 255.0f));
        g.setGradientFill (grad);
        g.drawEllipse (sphere, 3.6f);
        g.setColour (c.withAlpha (140.0f / 255.0f));
        g.drawEllipse (44.832f, 44.832f, 102.336f, 102.336f, 1.3f);
    }
    sp[flare] = perPixel (256, 64,
                          [c] (int x, int y, juce::Colour& out, float& alpha)
                          {
                              const float u = (x - 127.5f) / 127.5f, v = (y - 31.5f) / 31.5f;
                              out = c;
                              // A wide dim halo plus a narrow bright core. They add up to 1.34 in
                              // the middle, hence the cap at 1.
                              alpha = juce::jmin (1.0f, 0.34f * std::exp (-10.0f * u * u) * std::exp (-4.2f * v * v) +
                                                            std::exp (-3.3f * u * u) * std::exp (-19.0f * v * v));
                          });
    sp[streak] =
        perPixel (192, 40,
                  [c] (int x, int y, juce::Colour& out, float& alpha)
                  {
                      // t runs from the tip at the left to the full end at the right; w is the
                      // half-height there and i the strength. Halfway along, w is about 0.65 and i
                      // about 0.31.
                      const float t = x / 191.0f, w = std::pow (t, 0.62f), i = std::pow (t, 1.7f);
                      const float v = std::abs (y - 19.5f) / 19.5f;
                      out = c;
                      // At the tip w is zero, so the first test also guards the division by it.
                      alpha = w > 0.0001f && v < w
                                  ? juce::jlimit (0.0f, 1.0f, std::cos (v / w * juce::MathConstants<float>::halfPi) * i)
                                  : 0.0f;
                  });
    sp[shadow] = perPixel (
        96, 40,
        [c, mixed] (int x, int y, juce::Colour& out, float& alpha)
        {
            const float dx = (x - 47.5f) / 47.5f, dy = (y - 19.5f) / 19.5f;
            // Each axis is divided by its own half-size, so r is 1 along an ellipse that fits the
            // sprite, and everything outside it stays clear.
            const float r = std::sqrt (dx * dx + dy * dy);
            out = r < 0.25f ? mixed.interpolatedWith (c, 4.0f * r) : c;
            // The falloff 1 / (1 + 7r²) is still 0.125 at the edge, so that is subtracted and the
            // rest divided by 0.875 to run from 1 to 0. At r = 0.5 the alpha is about 0.21.
            alpha = r < 1.0f ? std::pow (1.0f - r, 0.35f) * (1.0f / (1.0f + 7.0f * r * r) - 0.125f) / 0.875f : 0.0f;
        });
    sp[contact] = perPixel (128, 6,
                            [H, S, B] (int x, int y, juce::Colour& out, float& alpha)
                            {
                                const float u = (x - 63.5f) / 63.5f, v = (y - 2.5f) / 2.5f;
                                const float e = std::exp (-6.0f * u * u);
                                // Towards the middle the colour turns paler and brighter:
                                // saturation drops to about 55% and brightness gains up to 0.225,
                                // capped at 1.
                                out = hsv (H, S * (1.0f - 0.45f * e), juce::jmin (B + 0.225f * e, 1.0f));
                                alpha = std::exp (-1.6f * v * v) * std::exp (-4.2f * u * u);
                            });

    for (size_t i = 0; i < sp.size(); ++i)
    {
        const auto box = contentBounds (sp[i]);
        // A clipped image shares its sprite's pixels rather than copying them, so drawing into a
        // sprite later would change its content too. Each rebuild therefore starts from new
        // images.
        l.content[i] = box == sp[i].getBounds() ? sp[i] : sp[i].getClippedImage (box);
        const float w = (float)sp[i].getWidth(), h = (float)sp[i].getHeight();
        // Proportions rather than pixels, so the box fits whatever size the sprite is drawn at. A
        // box from 53 to 139 in a 192 wide sprite becomes 0.276 with a width of 0.448.
        l.contentBox[i] = { (float)box.getX() / w, (float)box.getY() / h, (float)box.getWidth() / w,
                            (float)box.getHeight() / h };
    }

    // Both lanes share this store, so the other lane's kept sprites go as well and have to be made
    // again.
    keptSprites.clear(); // a new sprite may take the place of an old one in memory
    l.colour = c;
    l.spriteCharacter = character;
}
} // namespace skerrowui
