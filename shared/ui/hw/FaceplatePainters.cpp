/*
 * Paints metal plates and their fittings from translucent layers, placed by arithmetic on the
 * caller's rectangle and by generators seeded from the arguments. drawSidePanel() builds on
 * drawPlateTexture(), which first tries a quick row fill that writes pixels directly and otherwise
 * paints the same rows through the graphics context. Streaks and blotches then go on top. Layer
 * order matters throughout, since later translucent fills blend with earlier ones, and so does the
 * order of random draws, which fixes the pattern for a seed.
 */
#include "shared/ui/hw/FaceplatePainters.h"

#include "shared/ui/ColourRowFill.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace talvane::hw
{
namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

juce::Colour whiteAt (int alpha)
{
    return white.withAlpha ((juce::uint8)alpha);
}

juce::Colour blackAt (int alpha)
{
    return black.withAlpha ((juce::uint8)alpha);
}

// A lattice value in [-1, 1] from wrapping 64-bit arithmetic.
double lattice (std::int64_t k, std::uint64_t s)
{
    const std::uint64_t a = (std::uint64_t)k * 374761393ull + s * 668265263ull;
    const std::uint64_t b = (a >> 13) ^ a;
    // Sixteen bits of the mixed value are kept, 0 to 65535, which the next line maps linearly onto
    // -1 to 1.
    const std::uint64_t h = ((b * (0ull - 942239ull)) >> 8) & 0xffffull;
    return 2.0 * (double)h / 65535.0 - 1.0;
}

double smooth (double f)
{
    // The curve has zero slope at 0 and 1, so neighbouring lattice intervals join without a kink.
    return (3.0 - 2.0 * f) * f * f;
}

double octave (int row, double period, std::uint64_t s)
{
    const double t = row / period;
    // floor rather than a cast keeps f in [0, 1) for negative rows too. With period 3, row 4 gives
    // t = 1.33, k = 1 and f = 0.33, and smooth() turns that into a weight of about 0.26.
    const double k = std::floor (t);
    const double f = t - k;
    const double a = lattice ((std::int64_t)k, s), b = lattice ((std::int64_t)k + 1, s);
    return a + (b - a) * smooth (f);
}
} // namespace

float plateRowNoise (int row, std::uint64_t seed)
{
    // The weights add up to 1, which keeps the sum within the lattice's range. The short period
    // gives fine grain, the long one slow drift, and seed + 7 gives the second octave lattice
    // values of its own.
    return (float)(0.6 * octave (row, 3.0, seed) + 0.4 * octave (row, 17.0, seed + 7));
}

float screwSlotAngle (std::uint64_t index)
{
    // The unsigned product wraps without undefined behaviour, and a generator made afresh for each
    // call ties the angle to the index alone, whatever was drawn before.
    juce::Random random ((juce::int64) (index * 2654435761ull + 97ull));
    return juce::MathConstants<float>::pi * random.nextFloat();
}

namespace
{
// The plate's base, sheen and row noise: colours that vary by row only.
void fillPlateRows (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint64_t seed, float strength)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    g.setColour (base);
    g.fillRect (r);

    // The sheen runs from faint white at the top, through almost nothing at 35 percent of the
    // height, to faint black at the bottom.
    juce::ColourGradient sheen (whiteAt (10), x, y, blackAt (15), x, y + h, false);
    sheen.addColour (0.35, whiteAt (2));
    g.setGradientFill (sheen);
    vantor4::glass::fillLinearRect (g, r);

    for (int i = (int)y; i < (int)(y + h); ++i)
    {
        const float noise = plateRowNoise (i, seed);
        const float alpha = std::abs (noise) * strength * 0.013f;
        // Rows too faint to matter are skipped: at strength 1 those with noise below about 0.115
        // in size, at the side panel's 1.4 below about 0.082.
        if (alpha < 0.0015f)
            continue;
        g.setColour ((noise > 0.0f ? white : black).withAlpha (alpha));
        vantor4::glass::fillColourRect (g, juce::Rectangle<float> (x, (float)i, w, 1.0f));
    }
}

// fillPlateRows with each row worked out once: the opaque base leaves every
// wholly covered pixel of a row the same, so the partly covered edges and the
// first whole column are painted and that column is copied across the rest. Only where
// the context is the software renderer moved by whole pixels and its clip
// holds the whole area; false (nothing drawn) elsewhere.
bool fillPlateRowsOnce (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint64_t seed,
                        float strength)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* clip = vantor4::glass::rectangleClipOf (state);
    // The base must be opaque because anything showing through could differ from column to column,
    // and one column could then not stand for the whole row.
    if (clip == nullptr || !base.isOpaque() || !state->transform.isOnlyTranslated || !state->image.isValid() ||
        (state->image.getFormat() != juce::Image::ARGB && state->image.getFormat() != juce::Image::RGB))
        return false;
    const auto offset = state->transform.offset;
    const auto device = r + offset.toFloat();
    // Rounding inwards finds the wholly covered pixels. A device area from x 10.5 to 20.5 gives
    // left 11 and right 20, while touched spans 10 to 21.
    const int left = (int)std::ceil (device.getX()), right = (int)std::floor (device.getRight());
    const int top = (int)std::ceil (device.getY()), bottom = (int)std::floor (device.getBottom());
    const auto touched = device.getSmallestIntegerContainer();
    if (right - left < 3 || bottom <= top || !clip->clip.containsRectangle (touched))
        return false;

    // Painted: the partly covered edges (blended with what is beneath) and
    // the first wholly covered column.
    auto target = state->image;
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // In the same example this strip holds columns 10 and 11, the part-covered edge and the
        // column to copy; the next one holds column 20.
        juce::RectangleList<int> painted (touched.withRight (left + 1));
        painted.add (touched.withLeft (right));
        painted.add (touched.withBottom (top));
        painted.add (touched.withTop (bottom));
        // The strips were worked out in device pixels, but the clip is given in the caller's
        // coordinates.
        painted.offsetAll (-offset);
        g.reduceClipRegion (painted);
        fillPlateRows (g, r, base, seed, strength);
    }
    // The pixels are opened only after the block above has painted the source column and put the
    // clip back.
    juce::Image::BitmapData pixels (target, juce::Image::BitmapData::readWrite);
    const auto stride = (size_t)pixels.pixelStride;
    const auto count = (size_t)(right - left);
    for (int y = top; y < bottom; ++y)
    {
        auto* row = pixels.getPixelPointer (left, y);
        // Each pass copies everything finished so far, doubling it. For 9 columns done goes 1, 2,
        // 4, 8, 9, and the source and target of a copy never overlap.
        for (size_t done = 1; done < count;)
        {
            const size_t n = std::min (done, count - done);
            std::memcpy (row + done * stride, row, n * stride);
            done += n;
        }
    }
    return true;
}
} // namespace

void drawPlateTexture (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint64_t seed,
                       float strength)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    if (!fillPlateRowsOnce (g, r, base, seed, strength))
        fillPlateRows (g, r, base, seed, strength);

    // The draws below share one generator, so adding, removing or reordering a nextFloat() call
    // changes the streaks and blotches after it for every seed.
    juce::Random random ((juce::int64)seed);
    for (int n = 0; n < 40; ++n)
    {
        const float yS = y + random.nextFloat() * h;
        const float xS = x + random.nextFloat() * w * 0.25f;
        const float length = (0.5f + 0.5f * random.nextFloat()) * w;
        const float alpha = (0.008f + 0.01f * random.nextFloat()) * strength;
        g.setColour (white.withAlpha (alpha));
        // The length is cut at the right edge: with w = 400, a streak starting 80 in and 360 long
        // is drawn 320 long.
        g.fillRect (juce::Rectangle<float> (xS, yS, std::min (x + w - xS, length), 1.0f));
    }

    for (int n = 0; n < 18; ++n)
    {
        const float cx = x + random.nextFloat() * w;
        const float cy = y + random.nextFloat() * h;
        const float radius = (0.05f + 0.13f * random.nextFloat()) * w;
        const auto colour = random.nextBool() ? white : black;
        const float alpha = random.nextFloat() * 0.008f; // blotches ignore the strength
        // The second point lies diagonally away, so the gradient's radius is about 1.41 times the
        // ellipse's. The fade is therefore cut off by the ellipse some 71 percent of the way
        // through.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alpha), cx, cy, juce::Colours::transparentBlack,
                                                 cx + radius, cy + radius, true));
        juce::Path blotch;
        blotch.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
        vantor4::glass::fillRadialPath (g, blotch);
    }
}

void drawRaisedEdges (juce::Graphics& g, juce::Rectangle<float> r, float s)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The strength multiplies each opacity, so it must stay at or below about 1.8 for the 0.55
    // edge to remain within full opacity. Corner pixels are covered by two edges and blend both.
    g.setColour (white.withAlpha (0.22f * s));
    g.fillRect (juce::Rectangle<float> (x, y, w, 1.0f));
    g.setColour (white.withAlpha (0.10f * s));
    g.fillRect (juce::Rectangle<float> (x, y, 1.0f, h));
    g.setColour (black.withAlpha (0.55f * s));
    g.fillRect (juce::Rectangle<float> (x, y + h - 1.0f, w, 1.0f));
    g.setColour (black.withAlpha (0.35f * s));
    g.fillRect (juce::Rectangle<float> (x + w - 1.0f, y, 1.0f, h));
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float r, std::uint64_t index)
{
    const float a = screwSlotAngle (index);
    const float cx = c.x, cy = c.y;

    g.setColour (blackAt (71));
    // The shadow's centre lies 0.225 r right of and 0.353 r below the screw's, matching a light
    // from the upper left. Shadow, halo and rings come before the head, which covers their inner
    // parts.
    g.fillEllipse (cx - r + 0.175f * r, cy - r + 0.3031f * r, 2.1f * r, 2.1f * r);

    g.setGradientFill (juce::ColourGradient (blackAt (115), cx, cy, juce::Colours::transparentBlack, cx + 1.5f * r,
                                             cy + 1.5f * r, true));
    g.fillEllipse (cx - 1.35f * r, cy - 1.28f * r, 2.8f * r, 2.8f * r);

    g.setColour (blackAt (140));
    g.drawEllipse (cx - 1.12f * r, cy - 1.12f * r, 2.24f * r, 2.24f * r, 1.0f);
    g.setColour (blackAt (89));
    g.drawEllipse (cx - 1.02f * r, cy - 1.02f * r, 2.04f * r, 2.04f * r, 1.0f);

    // The gradient starts up and left of the centre, so the head is brightest on the side facing
    // the light.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9bcc0), cx - 0.45f * r, cy - 0.5f * r,
                                             juce::Colour (0xff54585e), cx + 0.8f * r, cy + 0.9f * r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (blackAt (184));
    // Two bars a quarter turn apart make a cross. Each is built around the origin, so the rotation
    // turns it about its own middle before it is moved to the screw's centre.
    for (int k = 0; k < 2; ++k)
    {
        juce::Path slot;
        slot.addRoundedRectangle (-0.85f * r, -0.14f * r, 1.7f * r, 0.28f * r, 0.1f * r);
        g.fillPath (
            slot,
            juce::AffineTransform::rotation (a + (float)k * juce::MathConstants<float>::halfPi).translated (cx, cy));
    }

    g.setColour (whiteAt (89));
    g.fillEllipse (cx - 0.52f * r, cy - 0.64f * r, 0.45f * r, 0.24f * r);
    g.setColour (whiteAt (31));
    g.fillEllipse (cx - 0.7f * r, cy - 0.75f * r, 0.9f * r, 0.55f * r);
}

void drawSeam (juce::Graphics& g, float x, float top, float bottom)
{
    const float h = bottom - top;
    g.setGradientFill (
        juce::ColourGradient (blackAt (36), x, top, juce::Colours::transparentBlack, x - 5.0f, top, false));
    g.fillRect (juce::Rectangle<float> (x - 5.0f, top, 5.0f, h));
    g.setColour (blackAt (140));
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, h));
    g.setColour (whiteAt (26));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, h));
}

void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> r, float corner, float s)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setColour (black.withAlpha (0.55f * s));
    // The half-pixel inset puts the one-pixel stroke inside the area, and the max calls keep a
    // tiny well from getting a negative size.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), corner, 1.0f);

    // The shadow ends at 22 percent of the height, 11 pixels for a well 50 high; below that the
    // fill is transparent.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.5f * s), x, y, juce::Colours::transparentBlack, x,
                                             y + 0.22f * h, false));
    juce::Path well;
    well.addRoundedRectangle (r, corner);
    vantor4::glass::fillLinearPath (g, well);

    g.setColour (white.withAlpha (0.16f * s));
    // The lip leaves out both corners, 88 pixels wide for w = 100 and corner 6, and lies just
    // outside the area, so the caller's clip must include that row.
    g.fillRect (juce::Rectangle<float> (x + corner, y + h, w - 2.0f * corner, 1.0f));
}

void drawPillSlot (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff030404), x, y, juce::Colour (0xff0a0b0d), x, y + h, false));
    juce::Path slot;
    // A corner of half the height makes the ends semicircles when the slot is at least as wide as
    // it is high.
    slot.addRoundedRectangle (r, 0.5f * h);
    vantor4::glass::fillLinearPath (g, slot);
    g.setColour (blackAt (166));
    g.drawRoundedRectangle (x, y - 0.5f, w, h, 0.5f * h, 1.0f);
    g.setColour (whiteAt (56));
    // Drawn after the outline so that it lightens the outline's lower edge; it ends 0.2 pixels
    // above the slot's bottom.
    g.fillRoundedRectangle (x + 2.0f, y + h - 1.4f, w - 4.0f, 1.2f, 0.6f);
}

void drawSidePanel (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint64_t seed,
                    bool seamOnRight)
{
    drawPlateTexture (g, r, base, seed, 1.4f);
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The dark line is the panel's own last column and the light one lies just outside it. A panel
    // from 0 to 40 with the seam on the right gets them at 39 and 40, so a neighbour painted later
    // would cover the light line.
    const float darkX = seamOnRight ? x + w - 1.0f : x;
    const float lightX = seamOnRight ? x + w : x - 1.0f;
    g.setColour (blackAt (140));
    g.fillRect (juce::Rectangle<float> (darkX, y, 1.0f, h));
    g.setColour (whiteAt (18));
    g.fillRect (juce::Rectangle<float> (lightX, y, 1.0f, h));
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> r,
                       juce::Justification justification, juce::Colour colour, bool dark)
{
    g.setFont (font);
    const auto draw = [&] (juce::Colour c, juce::Rectangle<float> area)
    {
        g.setColour (c);
        g.drawText (text, area, justification, true);
    };
    // The copy one pixel lower goes first so that the label covers it where they overlap.
    if (!dark)
        draw (whiteAt (128), r.translated (0.0f, 1.0f));
    else if (font.getHeight() >= 15.0f)
        draw (colour.withAlpha ((juce::uint8)15), r.translated (0.0f, 1.0f));
    // withAlpha replaces the opacity of the colour passed in, so a translucent colour still gives
    // a label at 235 of 255.
    draw (colour.withAlpha ((juce::uint8)235), r);
}
} // namespace talvane::hw
