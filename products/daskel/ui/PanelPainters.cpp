/*
 * Holds the drawing helpers that panel parts share: pictures, brushed metal, edge light, screws
 * and labels. They keep no state, and those that take a Graphics, drawPlateImage aside, can leave
 * their colour, fill or font set on it, so callers set their own before drawing on.
 * paintBrushedPanelInto saves work on a large panel by painting one inner column and having
 * spreadColumn copy it sideways. That holds only while paintBrushedPanel varies from top to bottom
 * and not across.
 */
#include "products/daskel/ui/PanelPainters.h"

#include "products/daskel/ui/DaskelArt.h"
#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace daskel::hw
{
void drawPlateImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (!image.isValid())
        return;
    const float iw = (float)image.getWidth(), ih = (float)image.getHeight();
    // Scales both axes alike so that 0.4967 of the picture's width spans the area; the rest spills
    // over the sides. A picture 1000 wide on an area 149 wide gets a scale of about 0.3 and is
    // drawn 300 wide. The area's height only sets where the picture is centred, at 0.4545 of its
    // own height.
    const float s = area.getWidth() / (0.4967f * iw);
    const auto transform = juce::AffineTransform::scale (s).translated (
        area.getX() + area.getWidth() / 2.0f - iw / 2.0f * s, area.getY() + area.getHeight() / 2.0f - 0.4545f * ih * s);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed (image, transform);
}

void drawSpill (juce::Graphics& g, juce::Rectangle<int> area, float opacity)
{
    const auto image = art::namedImage ("spill_bottom_png");
    // Written as a negated comparison so that NaN is turned away too.
    if (!image.isValid() || !(opacity > 0.004f))
        return;

    g.setOpacity (std::clamp (opacity, 0.0f, 1.0f));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (g.clipRegionIntersects (area))
    {
        // Only the top 72 percent of the picture is used, 144 rows of 200, stretched to the area
        // on each axis separately.
        const int rows = (int)((float)image.getHeight() * 0.72f);
        const auto top = image.getClippedImage ({ 0, 0, image.getWidth(), rows });
        const auto transform = juce::AffineTransform::scale ((float)area.getWidth() / (float)image.getWidth(),
                                                             (float)area.getHeight() / (float)rows)
                                   .translated ((float)area.getX(), (float)area.getY());
        if (!g.getClipBounds().isEmpty())
            g.drawImageTransformed (top, transform);
    }
    // Set back to full so that later drawing with this Graphics is not faded.
    g.setOpacity (1.0f);
}

// Depends on the row alone, so each repaint gives the same streaks. The second term changes every
// third row, which ties neighbouring rows together. The weighted sum lies in 0 .. 1 and is moved
// to -grain .. grain: a grain of 0.04 gives -0.04 to 0.04. The unsigned arithmetic is meant to
// wrap.
float brushedRowValue (int row, float grain)
{
    const auto i = (std::uint32_t)row;
    const std::uint32_t a = i * 0x165667B1u + 0x6119AA87u;
    const std::uint32_t b = (i / 3u) * 0x165667B1u + 0xA7B3A9B1u;
    const auto n = [] (std::uint32_t x) { return (float)(((x ^ (x >> 13)) * 0xFFFF9F61u) & 0xFFFFu) / 65535.0f; };
    return (0.6f * n (a) + 0.4f * n (b) - 0.5f) * 2.0f * grain;
}

void paintBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float grain)
{
    g.setColour (base);
    g.fillRect (area);

    juce::ColourGradient sheen (whiteAt (13), area.getCentreX(), area.getY(), blackAt (15), area.getCentreX(),
                                area.getBottom(), false);
    sheen.addColour (0.35, whiteAt (4));
    g.setGradientFill (sheen);
    g.fillRect (area);

    // Rows count from the top of the area, in units before any scaling. A height of 10.6 gives 10
    // streaks, and the last 0.6 keeps just the base and sheen.
    const int rows = (int)area.getHeight();
    for (int i = 0; i < rows; ++i)
    {
        const float v = brushedRowValue (i, grain);
        g.setColour (v >= 0.0f ? withAlphaFraction (juce::Colours::white, v)
                               : withAlphaFraction (juce::Colours::black, -v));
        g.fillRect (juce::Rectangle<float> (area.getX(), area.getY() + (float)i, area.getWidth(), 1.0f));
    }
}

void paintBrushedPanelInto (juce::Image& image, float scale, juce::Rectangle<float> area, juce::Colour base,
                            float grain)
{
    const auto paintWithin = [&] (juce::Image& target, juce::Rectangle<int> clip)
    {
        if (clip.isEmpty())
            return;
        juce::Graphics g (target);
        // Set before the scale is added, so the clip is in image pixels.
        g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintBrushedPanel (g, area, base, grain);
    };
    const int width = image.getWidth(), height = image.getHeight();
    const auto device = area.transformedBy (juce::AffineTransform::scale (scale));
    // Rounding inwards keeps only the columns that the area covers fully; partly covered ones are
    // painted in the normal way. An area at x 10.2, 100 wide, at scale 1.5 spans 15.3 to 165.3, so
    // columns 16 up to 165 are spread.
    const int left = std::clamp ((int)std::ceil (device.getX()), 0, width);
    const int right = std::clamp ((int)std::floor (device.getRight()), left, width);
    if (right - left < 2 || image.getFormat() == juce::Image::SingleChannel)
    {
        paintWithin (image, image.getBounds());
        return;
    }
    paintWithin (image, { 0, 0, left, height });
    paintWithin (image, { right, 0, width - right, height });

    // One pixel wider than left, so that column left has the same coordinates as in the image. It
    // starts clear and its pixels replace those below instead of blending, so the middle matches
    // the sides only with an opaque base or an empty image.
    juce::Image column (image.getFormat(), left + 1, height, true);
    paintWithin (column, column.getBounds());
    spreadColumn (column, left, image, left, right);
}

void spreadColumn (const juce::Image& column, int x, juce::Image& image, int left, int right)
{
    const int height = std::min (column.getHeight(), image.getHeight());
    // Pixels are copied as raw bytes, so the formats must match. The caller keeps x inside the
    // column and left .. right inside the image.
    if (right <= left || height <= 0 || column.getFormat() != image.getFormat())
        return;
    const juce::Image::BitmapData from (column, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (image, left, 0, right - left, height, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < height; ++y)
    {
        const auto* pixel = from.getPixelPointer (x, y);
        auto* line = to.getLinePointer (y);
        // Four-byte pixels are filled as whole words; other sizes are copied pixel by pixel.
        if (to.pixelStride == 4)
        {
            juce::uint32 value;
            std::memcpy (&value, pixel, 4);
            std::fill_n (reinterpret_cast<juce::uint32*> (line), to.width, value);
        }
        else
            for (int i = 0; i < to.width; ++i)
                std::memcpy (line + i * to.pixelStride, pixel, (size_t)to.pixelStride);
    }
}

void drawEdgeLight (juce::Graphics& g, juce::Rectangle<float> r, float strength)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Light on the top and left, dark on the bottom and right. Strength 0.7 gives alphas of 0.07
    // and 0.315.
    g.setColour (withAlphaFraction (juce::Colours::white, 0.1f * strength));
    g.fillRect (juce::Rectangle<float> (x, y, w, 1.0f));
    g.fillRect (juce::Rectangle<float> (x, y, 1.0f, h));
    g.setColour (withAlphaFraction (juce::Colours::black, 0.45f * strength));
    g.fillRect (juce::Rectangle<float> (x, y + h - 1.0f, w, 1.0f));
    g.fillRect (juce::Rectangle<float> (x + w - 1.0f, y, 1.0f, h));
}

void drawScrew (juce::Graphics& g, float cx, float cy, float r, float angleDegrees)
{
    const float w = std::max (0.0f, 2.0f * r + 3.0f);
    g.setColour (blackAt (140));
    g.fillEllipse (cx - r - 1.5f, cy - r - 1.5f, w, w);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5e6066), cx - 0.5f * r, cy - 0.5f * r,
                                             juce::Colour (0xff17181a), cx + 0.8f * r, cy + 0.8f * r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    const float d = std::max (0.0f, 1.7f * r);
    g.setColour (whiteAt (89));
    g.drawEllipse (cx - 0.85f * r, cy - 0.85f * r, d, d, 0.6f);

    juce::Path slot;
    // Built around the origin so that the rotation, with degrees turned into radians, spins the
    // slot about its own middle before it moves to the screw.
    slot.addRectangle (-0.75f * r, -0.11f * r, 1.5f * r, 0.22f * r);
    slot.applyTransform (juce::AffineTransform::rotation (angleDegrees * 0.017453292f).translated (cx, cy));
    g.setColour (blackAt (191));
    if (!g.getClipBounds().isEmpty())
        g.fillPath (slot);

    g.setColour (whiteAt (46));
    g.fillEllipse (cx - 0.34f * r, cy - 0.52f * r, 0.3f * r, 0.18f * r);
}

void drawPanelLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float fontHeight,
                     float extraKerning, juce::Justification justification, bool selected, float dimAlpha)
{
    g.setFont (vantor4::glass::makeKernedFont (fontHeight, extraKerning, false));
    // From height 15 up, a dark copy one unit above and a light one below make the text look
    // engraved. They come first so that the main text covers them.
    if (fontHeight >= 15.0f)
    {
        g.setColour (blackAt (140));
        g.drawText (text, area.translated (0.0f, -1.0f), justification, true);
        g.setColour (whiteAt (13));
        g.drawText (text, area.translated (0.0f, 1.0f), justification, true);
    }
    // dimAlpha has an effect only on labels that are not selected.
    g.setColour (selected ? colours::engraveLit.withAlpha ((juce::uint8)242)
                          : withAlphaFraction (colours::engrave, dimAlpha));
    g.drawText (text, area, justification, true);
}
} // namespace daskel::hw
