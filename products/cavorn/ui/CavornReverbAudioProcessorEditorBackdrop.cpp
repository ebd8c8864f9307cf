/*
 * Paints what lies behind and between the controls: the window's fill, background and rules, the
 * brand marks, the bar panel and its status line. paintBackdrop first has ensureBackgroundImages
 * bring the background up to the current size and scale, then takes the cheapest way that fits:
 * copying the finished settled picture, mixing a reveal frame row by row, or layering fill,
 * background and rules. backdropUnderView gives the contour view the same result in its own
 * coordinates. The pictures and backgroundScale are shared by these methods, so
 * ensureBackgroundImages has to run before isBackdropSettled or settledPicture.
 */
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/Palette.h"
#include "shared/ui/PathShadow.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"
#include "shared/ui/editor/Motion.h"

#include <cmath>

using namespace cavorn::ui;

namespace
{
// (brightness × 1.55, at most 1) mixed 40 % toward the lightened colour.
juce::Colour glowColourFrom (juce::Colour c)
{
    // A brightness of 0.5 becomes 0.775; 0.8 would become 1.24 and is held at 1.
    const auto bright = c.withBrightness (std::min (1.0f, c.getBrightness() * 1.55f));
    return bright.interpolatedWith (LightField::lighten (c, 0.71428573f), 0.4f);
}

juce::Colour at (juce::Colour c, int alpha)
{
    // Held to 0..255 before the cast, which would otherwise wrap: 300 would turn into 44.
    return c.withAlpha ((juce::uint8)juce::jlimit (0, 255, alpha));
}

void fillRadial (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Rectangle<float> area,
                 std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    // Needs at least two stops. The first and last give the gradient's two ends, at the centre and
    // at the radius, and their positions are not read; only the stops between them are added by
    // position.
    if (radius <= 0.0f || area.isEmpty())
        return;
    auto first = stops.begin()->second;
    auto last = (stops.end() - 1)->second;
    juce::ColourGradient gradient (first, centre, last, centre.translated (radius, 0.0f), true);
    for (auto it = stops.begin() + 1; it != stops.end() - 1; ++it)
        gradient.addColour (it->first, it->second);
    g.setGradientFill (gradient);
    vantor4::glass::fillRadialRect (g, area);
}
} // namespace

// The window's background (backdrop, glows, light columns, vignette, grain)
// is rendered into images only when the size, the render scale or the space
// changes; paint blits them, crossfading after a space change.
void CavornReverbAudioProcessorEditor::ensureBackgroundImages (float r)
{
    // Rounded up so that the picture covers a partly used last pixel: 901 units at a scale of 1.5
    // make 1351.5, so 1352 pixels. The minimum of 1 keeps the image valid for an empty window.
    const int w = std::max (1, (int)std::ceil ((float)getWidth() * r));
    const int h = std::max (1, (int)std::ceil ((float)getHeight() * r));
    // Only size and scale are compared. A change of colours alone does not draw the picture again
    // from here while backgroundValid stays true.
    if (backgroundValid && backgroundScale == r && currentBackground.getWidth() == w &&
        currentBackground.getHeight() == h)
        return;

    // The previous space's picture is made only when a crossfade needs it.
    backgroundScale = r;
    previousBackground = {};
    // Let go before the new picture is made, so that this member does not hold the old pixels
    // meanwhile.
    currentBackground = {};
    currentBackground = keepImageMemory ? backgroundMemory.image (juce::Image::ARGB, w, h)
                                        : juce::Image (juce::Image::ARGB, w, h, true);
    backgroundValid = true;
    // The previous picture was just dropped, so there is nothing left to fade from.
    crossfading = false;
    // The last argument skips the clearing for a picture from the kept memory, which is relied on
    // to come clear.
    renderBackground (currentBackground, primaryFade.current(), tertiaryFade.current(), cavornLookShown,
                      keepImageMemory);
}

// Paints in layers from the bottom up: the whole backdrop, the extra glows of the cavorn look, the
// display and meter strip, the light around the plot, then vignette and grain. Needs the layout
// and the contour view to be in place, as positions are taken from both.
void CavornReverbAudioProcessorEditor::renderBackground (juce::Image& image, juce::Colour primary,
                                                         juce::Colour tertiary, bool cavornLook, bool isClear)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W <= 0.0f || H <= 0.0f || !image.isValid())
        return;

    // The settled picture contains this background, so it is emptied here; otherwise settled
    // frames would go on copying the old look.
    settledBackground = {};
    if (!isClear)
        image.clear (image.getBounds());
    juce::Graphics g (image);
    // From here on everything is drawn in window units and this transform turns them into the
    // picture's pixels. Distances multiplied by k also follow the layout's scale.
    g.addTransform (juce::AffineTransform::scale (backgroundScale));
    const float k = (float)layout.k;
    const juce::Rectangle<float> all (0.0f, 0.0f, W, H);

    vantor4::glass::paintBackdrop (g, all, primary,
                                   { 0.03f, 0.15f, 0.06f, 0.06f, 0.0f, 0.0f, 0.0f, 0.5f, 0.62f, 0.11f }, 1.0f);

    if (cavornLook)
    {
        const auto glow = glowColourFrom (tertiary);
        // In a window of 1000 by 700 the centre is at (620, 154), with m = 1000, the wide glow's
        // radius is 400 and the inner one's 160.
        const juce::Point<float> centre (0.62f * W, 0.22f * H);
        const float m = std::max (W, H);
        fillRadial (g, centre, 0.4f * m, all,
                    { { 0.0, at (glow, 22) },
                      { 0.2, at (glow, 13) },
                      { 0.4, at (glow, 5) },
                      { 0.56, at (glow, 3) },
                      { 0.7, at (glow, 0) },
                      { 1.0, at (glow, 0) } });
        // The side is twice the inner glow's radius, so the square just holds the circle and no
        // more pixels are filled than needed; the part outside the window is cut off.
        const auto square = juce::Rectangle<float> (0.32f * m, 0.32f * m).withCentre (centre).getIntersection (all);
        fillRadial (g, centre, 0.16f * m, square,
                    { { 0.0, at (glow, 23) },
                      { 0.3, at (glow, 14) },
                      { 0.6, at (glow, 5) },
                      { 0.85, at (glow, 1) },
                      { 1.0, at (glow, 0) } });
    }

    const auto mix = glowColourFrom (primary);
    const auto warm = vantor4::glass::tintWithWarmAccent (primary, mix);

    if (!layout.display.isEmpty())
        vantor4::glass::paintBackdrop (g, layout.display.toFloat(), primary,
                                       { 0.0f, 0.0f, 0.0f, 0.06f, 0.085f, 0.0f, 0.0f, 0.5f, 0.3f, 0.0f }, 1.0f);
    {
        auto strip = layout.meterStrip.toFloat();
        // Leaves out the lowest 196 layout units of the strip, 98 at k = 0.5. In a low window the
        // height stops at 0 and the strip is skipped.
        strip.setHeight (std::max (0.0f, strip.getHeight() - 196.0f * k));
        if (!strip.isEmpty())
            vantor4::glass::paintBackdrop (g, strip, primary,
                                           { 0.0f, 0.0f, 0.0f, 0.06f, 0.08f, 0.0f, 0.0f, 0.5f, 0.3f, 0.0f }, 1.0f);
    }

    // plotArea is in the contour view's own coordinates; the view's position is added because this
    // picture is drawn in the window's.
    const auto plot = lightField->plotArea.translated ((float)lightField->getX(), (float)lightField->getY());
    if (!lightField->plotArea.isEmpty())
    {
        juce::Graphics::ScopedSaveState save (g);
        // Keeps the light columns and glows inside the middle area, so they do not spill over the
        // header or the knob band. The saved state lifts the clip again at the end of the block.
        g.reduceClipRegion (layout.middle);
        for (const auto& band : kDecayBands)
        {
            const float x = lightField->xForFrequency (band.nodeFrequency) + (float)lightField->getX();
            // One faint column for each decay band, centred on its node: with k = 1 and x = 300 it
            // runs from 266 to 334, with alpha 0 at both edges and 6 in the middle, so no edge
            // shows.
            juce::ColourGradient gradient (at (warm, 0), x - 34.0f * k, 0.0f, at (warm, 0), x + 34.0f * k, 0.0f, false);
            gradient.addColour (0.28, at (mix.interpolatedWith (warm, 0.6f), 4));
            gradient.addColour (0.5, at (mix, 6));
            gradient.addColour (0.72, at (mix.interpolatedWith (warm, 0.6f), 4));
            g.setGradientFill (gradient);
            g.fillRect (juce::Rectangle<float> (x - 34.0f * k, plot.getY() + 4.0f, 68.0f * k, plot.getHeight() - 8.0f));
        }

        // Two mirrored areas, each 18 units in from its side of the plot: the right one starts its
        // own width of 224 further left.
        const juce::Rectangle<float> labelRects[] = {
            { plot.getX() + 18.0f * k, plot.getY() + 12.0f * k, 224.0f * k, 62.0f * k },
            { plot.getRight() - 18.0f * k - 224.0f * k, plot.getY() + 12.0f * k, 224.0f * k, 62.0f * k },
        };
        for (const auto& r : labelRects)
        {
            // At k = 1 the radius is 190.4 and the glow has faded out at 0.7 of it, about 133. The
            // filled area is widened by the whole radius, so the fade is not cut at the label's
            // edge.
            const float radius = 0.85f * r.getWidth();
            fillRadial (g, r.getCentre(), radius, r.expanded (radius),
                        { { 0.0, at (mix, 18) },
                          { 0.22, at (mix.interpolatedWith (warm, 0.3f), 11) },
                          { 0.45, at (mix.interpolatedWith (warm, 0.7f), 4) },
                          { 0.7, at (warm, 0) },
                          { 1.0, at (warm, 0) } });
        }

        // For a plot 400 high, the centre lies 120 below its top and the radius is 200; only the
        // upper 248 are filled.
        fillRadial (g, { plot.getCentreX(), plot.getY() + 0.3f * plot.getHeight() }, 0.5f * plot.getHeight(),
                    plot.withHeight (0.62f * plot.getHeight()),
                    { { 0.0, at (mix, 17) },
                      { 0.22, at (mix.interpolatedWith (warm, 0.3f), 10) },
                      { 0.4, at (mix.interpolatedWith (warm, 0.7f), 5) },
                      { 0.55, at (warm, 3) },
                      { 0.72, at (warm, 0) },
                      { 1.0, at (warm, 0) } });
    }

    // Vignette and grain come last so that they lie over all the glows alike.
    vantor4::glass::paintVignette (g, all, 0.14f);
    vantor4::glass::paintGrain (g, all, 0.008f);
}

void CavornReverbAudioProcessorEditor::paintWindowFill (juce::Graphics& g)
{
    // Has to cover every pixel: settledPicture and paintRevealBackdrop paint it into images that
    // were created uncleared.
    g.fillAll (vantor4::glass::palette::window);
    g.setColour (vantor4::glass::palette::ink);
    g.fillRect (layout.middle);
}

void CavornReverbAudioProcessorEditor::paintSeparators (juce::Graphics& g)
{
    const auto& l = layout;
    // Each rule is a dark row with a faint light row beneath. getBottom is the first row past the
    // header, so a header covering rows 0 to 55 has its rule on rows 56 and 57.
    for (int y : { l.header.getBottom(), l.knobBand.getY(), l.footer.getY() })
    {
        g.setColour (at (vantor4::glass::palette::rim, 230));
        g.fillRect (0, y, getWidth(), 1);
        g.setColour (at (juce::Colours::white, 14));
        g.fillRect (0, y + 1, getWidth(), 1);
    }
}

bool CavornReverbAudioProcessorEditor::isBackdropSettled()
{
    // The scale must be whole, such as 1 or 2: at 1.5 a rule one unit high would cover one and a
    // half pixels.
    return backgroundValid && !crossfading && reveal.progress() >= 1.0f &&
           backgroundScale == std::floor (backgroundScale);
}

// Needs a current background, which the callers ensure first. The reference is to the member, so
// its content holds only until the background is drawn again or the target's format changes.
const juce::Image& CavornReverbAudioProcessorEditor::settledPicture (juce::Graphics& g)
{
    // Kept in the format of the image the window renders into, it is copied rather than blended.
    if (const auto target = vantor4::glass::softwareTargetFormat (g);
        (target == juce::Image::RGB || target == juce::Image::ARGB) && target != settledFormat)
    {
        // The picture in the old format is dropped and made again below. Any other answer about
        // the target leaves the last known format in use.
        settledFormat = target;
        settledBackground = {};
    }
    if (settledBackground.isNull())
    {
        const int w = currentBackground.getWidth(), h = currentBackground.getHeight();
        // The pixels need no clearing, since the window fill below covers them all.
        settledBackground =
            keepImageMemory ? settledMemory.image (settledFormat, w, h) : juce::Image (settledFormat, w, h, false);
        juce::Graphics sg (settledBackground);
        sg.addTransform (juce::AffineTransform::scale (backgroundScale));
        paintWindowFill (sg);
        vantor4::glass::drawImageAtScale (sg, currentBackground, backgroundScale);
        paintSeparators (sg);
    }
    return settledBackground;
}

void CavornReverbAudioProcessorEditor::paintBackdrop (juce::Graphics& g)
{
    // Pictures are made for scales from 1 to 3 only: a target at 4 gets one made at 3, drawn
    // enlarged.
    const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    ensureBackgroundImages (r);

    const float p = reveal.progress();
    if (isBackdropSettled())
    {
        const auto& settled = settledPicture (g);
        if (backgroundScale == 1.0f)
        {
            // Only the part in the clip: JUCE builds an image's edge table as
            // large as the image, and a frame repaints the contour view.
            const auto part = g.getClipBounds().getIntersection (settled.getBounds());
            if (!part.isEmpty())
                vantor4::glass::drawOpaqueImageAt (g, settled.getClippedImage (part), part.getX(), part.getY());
        }
        else
            vantor4::glass::drawImageAtScale (g, settled, backgroundScale);
        return;
    }

    // On false nothing has been painted yet, so the layers below can start from scratch.
    if (paintRevealBackdrop (g, p))
        return;

    paintWindowFill (g);
    if (backgroundValid && p > 0.001f)
    {
        if (crossfading)
        {
            // Elapsed time and fadeMs are both in milliseconds, so 70 ms puts 0.25 into the
            // easing. The eased value c lowers the previous picture's opacity as it raises the
            // current one's, and the reveal's progress scales both.
            const float c = vantor4::glass::easeMotion (crossfadeElapsed / fadeMs);
            g.setOpacity ((1.0f - c) * p);
            vantor4::glass::drawImageAtScale (g, previousBackground, backgroundScale);
            g.setOpacity (c * p);
            vantor4::glass::drawImageAtScale (g, currentBackground, backgroundScale);
        }
        else
        {
            g.setOpacity (p);
            vantor4::glass::drawImageAtScale (g, currentBackground, backgroundScale);
        }
        g.setOpacity (1.0f);
    }
    paintSeparators (g);
}

bool CavornReverbAudioProcessorEditor::paintRevealBackdrop (juce::Graphics& g, float p)
{
    // The background faded in over the window fill, under the rules, is the
    // fill with the rules mixed toward the settled picture by the progress:
    // one pass over the rows in the clip, copied, instead of two fills and a
    // blend of the whole window. At whole pixels into a window image only.
    if (!backgroundValid || crossfading || backgroundScale != 1.0f ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    // The settled picture serves as the mix's end point even though the reveal still runs; it
    // holds the finished fill, background and rules.
    const auto& settled = settledPicture (g);
    if (vantor4::glass::softwareTargetFormat (g) != settled.getFormat())
        return false;

    const auto bounds = settled.getBounds();
    // Fill and rules depend only on the window's size, so this picture is drawn again only for
    // another size or format. On the first call the empty image has empty bounds and fails the
    // test too.
    if (bareBackground.getBounds() != bounds || bareBackground.getFormat() != settled.getFormat())
    {
        bareBackground = juce::Image (settled.getFormat(), bounds.getWidth(), bounds.getHeight(), false);
        juce::Graphics bg (bareBackground);
        paintWindowFill (bg);
        paintSeparators (bg);
    }

    const auto clip = g.getClipBounds().getIntersection (bounds);
    // Nothing to paint counts as done; false would make the caller paint the layers.
    if (clip.isEmpty())
        return true;
    // The progress as a weight in 256ths, both ends included: 0 gives the bare picture exactly,
    // 256 the settled one.
    const auto w = (unsigned)juce::jlimit (0, 256, juce::roundToInt (p * 256.0f));
    const juce::Image::BitmapData from (bareBackground, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (settled, juce::Image::BitmapData::readOnly);
    const auto mixRow = [w] (const juce::uint8* a, const juce::uint8* b, juce::uint8* d, int bytes)
    {
        // Adding 128 rounds the shifted result. For a = 40, b = 200 and w = 64: 40 * 192 + 200 *
        // 64 + 128 = 20608, and shifted by 8 that is 80, a quarter of the way from 40 to 200.
        for (int i = 0; i < bytes; ++i)
            d[i] = (juce::uint8) ((a[i] * (256u - w) + b[i] * w + 128u) >> 8);
    };
    ++revealBackdropsMixed;

    // The mixed pixels are opaque: where drawOpaqueImageAt would copy them
    // into the window's image, they are mixed there, the clip's rectangles only.
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    // Null unless the clip is a plain list of rectangles. Other clips cannot be honoured by
    // writing whole runs of pixels, so they go through the separate picture below.
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    // Writing straight into the target skips the renderer, so it is done only where the renderer
    // would change nothing: a mere shift, full opacity and the same pixel format.
    if (mixRevealIntoWindow && region != nullptr && state->transform.isOnlyTranslated &&
        state->fillType.colour.getAlpha() == 0xff && state->image.isValid() &&
        state->image.getFormat() == settled.getFormat())
    {
        juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
        // mixRow walks plain bytes, so a pixel must take as many of them in the target as in the
        // pictures.
        if (target.pixelStride == to.pixelStride)
        {
            // The clip's rectangles are in the target's coordinates and the pictures in the
            // window's. With an offset of (10, 20), target pixel (15, 50) is mixed from (5, 30) of
            // both pictures.
            const auto at = state->transform.offset;
            const auto area = (clip + at).getIntersection (state->image.getBounds());
            for (const auto& r : region->clip)
            {
                const auto part = r.getIntersection (area);
                for (int y = part.getY(); y < part.getBottom(); ++y)
                    mixRow (from.getPixelPointer (part.getX() - at.x, y - at.y),
                            to.getPixelPointer (part.getX() - at.x, y - at.y), target.getPixelPointer (part.getX(), y),
                            part.getWidth() * target.pixelStride);
            }
            return true;
        }
    }

    if (revealBackdrop.getBounds() != bounds || revealBackdrop.getFormat() != settled.getFormat())
        revealBackdrop = juce::Image (settled.getFormat(), bounds.getWidth(), bounds.getHeight(), false);
    juce::Image::BitmapData out (revealBackdrop, juce::Image::BitmapData::writeOnly);
    // Only the rows and columns of the clip are mixed. The rest of this picture may still hold an
    // earlier frame, so just the clip's part is drawn afterwards.
    for (int y = clip.getY(); y < clip.getBottom(); ++y)
        mixRow (from.getPixelPointer (clip.getX(), y), to.getPixelPointer (clip.getX(), y),
                out.getPixelPointer (clip.getX(), y), clip.getWidth() * out.pixelStride);
    vantor4::glass::drawOpaqueImageAt (g, revealBackdrop.getClippedImage (clip), clip.getX(), clip.getY());
    return true;
}

LightField::Backdrop CavornReverbAudioProcessorEditor::backdropUnderView (juce::Graphics& g)
{
    const float r = g.getInternalContext().getPhysicalPixelScaleFactor();
    ensureBackgroundImages (juce::jlimit (1.0f, 3.0f, r));
    // Tests the true scale, not the limited one: at 0.5 the picture is made at 1 but cannot be
    // copied pixel for pixel, so it is painted below. The returned position tells the view which
    // part of the window's picture lies under it.
    if (r == 1.0f && isBackdropSettled())
        return { settledPicture (g), lightField->getPosition() };

    juce::Graphics::ScopedSaveState saved (g);
    // Moves the origin to the window's corner, since paintBackdrop draws in window coordinates.
    // The empty result says that the backdrop has been painted already.
    g.setOrigin (-lightField->getPosition());
    paintBackdrop (g);
    return {};
}

void CavornReverbAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Comes first and covers the whole clip, as the editor is declared opaque.
    paintBackdrop (g);

    const auto& l = layout;
    const float k = (float)l.k;
    const auto sk = [&l] (double n) { return scaled (n, l.k); };

    // Header brand and title.
    {
        const float q = reveal.itemProgress (headerGroup);
        const float N = std::max (0.0f, (float)l.header.getHeight() - 16.0f * k);
        const float x0 = (float)l.header.getX() + 14.0f * k;
        const float y0 = (float)l.header.getY() + 8.0f * k;
        float offset = 0.0f;
        const auto& mark = vantor4::glass::brandMarkImage();
        if (mark.isValid() && q > 0.001f)
        {
            // The mark is at most 22 units high and keeps its proportions. At k = 1 and in a tall
            // enough header, an image of 300 by 100 is drawn 66 wide and the title moves right by
            // 76; without a mark the title starts at x0.
            const float m = std::min (N, 22.0f * k);
            const float w = (float)mark.getWidth() * m / (float)mark.getHeight();
            g.setOpacity (0.9f * q);
            vantor4::glass::drawBrandMark (g, { x0, y0 + N / 2.0f - m / 2.0f, w, m }, juce::Justification::centredLeft);
            g.setOpacity (1.0f);
            offset = 10.0f * k + w;
        }
        g.setColour (at (vantor4::glass::palette::textMuted, juce::roundToInt (q * 255.0f)));
        g.setFont (vantor4::glass::makeKernedFont (10.0f * k, 0.28f, true));
        g.drawText (texts::headerTitle, juce::Rectangle<float> (x0 + offset, y0, 224.0f * k - offset - 6.0f, N),
                    juce::Justification::centredLeft, true);
    }

    // Divider between the ducking knobs and the filter and tone knobs.
    {
        const auto& band = l.knobBand;
        // Multiplied before dividing, because 3 / 7 alone is 0 in whole numbers: a band 700 wide
        // gets its divider 300 from the left.
        const int x = band.getX() + band.getWidth() * 3 / 7;
        const int top = band.getY() + 10, bottom = band.getBottom() - 10;
        // A band of 20 pixels or less leaves no height between the margins, so the line is left
        // out.
        if (bottom > top)
        {
            g.setColour (juce::Colour (0xff1a1e25));
            g.fillRect (x, top, 1, bottom - top);
        }
    }

    // Footer brand mark.
    {
        const float q = reveal.itemProgress (footerGroup);
        if (reveal.state != vantor4::glass::Reveal::hidden && q > 0.001f)
        {
            const auto& f = l.footer;
            const int inner = f.getWidth() - 2 * sk (14);
            // The mark's slot sits at the right end of the footer's inner width. At k = 1 in a
            // footer 1000 wide starting at 0, the inner width is 972, and the area runs from 902
            // to 986.
            const int slot = std::min (inner, sk (90));
            const int pad = std::min (slot, sk (6));
            const juce::Rectangle<float> area ((float)(f.getX() + sk (14) + inner - slot + pad),
                                               (float)(f.getY() + sk (6)), (float)(slot - pad),
                                               (float)(f.getHeight() - 2 * sk (6)));
            g.setOpacity (0.9f * q);
            vantor4::glass::drawBrandMark (g, area, juce::Justification::centredRight);
            g.setOpacity (1.0f);
        }
    }
}

void CavornReverbAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    paintRevealLayers (g);
}

void CavornReverbAudioProcessorEditor::paintPredelayStatus (juce::Graphics& g)
{
    const double k = layout.k;
    const auto row = layout.labelRow;
    // The text never gets smaller than 9.5: at k = 0.8 the scaled height would be 8.4.
    const float height = std::max (10.5f * (float)k, 9.5f);

    g.setFont (vantor4::glass::makeKernedFont (height, 0.08f, true));
    g.setColour (vantor4::glass::palette::textSoft);
    g.drawText (texts::predelaySyncHeading,
                juce::Rectangle<int> (row.getX(), row.getY(), scaled (104, k), row.getHeight()),
                juce::Justification::centredLeft, false);

    g.setFont (vantor4::glass::makeFont (height, true));
    g.setColour (predelayStatusColour (predelayStatus));
    // Starts 230 units in, well past the heading's 104, and is set to the right, so the two texts
    // do not meet.
    g.drawText (predelayStatusText (predelayStatus),
                juce::Rectangle<int> (row.getX() + scaled (230, k), row.getY(), row.getWidth() - scaled (230, k),
                                      row.getHeight()),
                juce::Justification::centredRight, false);
}

//==============================================================================
void CavornReverbAudioProcessorEditor::BarPanel::paint (juce::Graphics& g)
{
    const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int w = std::max (1, (int)std::ceil ((float)getWidth() * r));
    const int h = std::max (1, (int)std::ceil ((float)getHeight() * r));

    // The panel is drawn once for each size and scale and then reused, as its shadow and path
    // fills are costlier than a copy.
    if (!cache.isValid() || cacheScale != r || cache.getWidth() != w || cache.getHeight() != h)
    {
        cacheScale = r;
        cache = {};
        cache =
            keepImageMemory ? cacheMemory.image (juce::Image::ARGB, w, h) : juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics ig (cache);
        ig.addTransform (juce::AffineTransform::scale (r));

        const float W = (float)getWidth(), H = (float)getHeight();
        juce::Path panel;
        // The inset of half a unit centres the outline's stroke of 1 on the first row and column,
        // so at scale 1 it fills whole pixels instead of two half-covered ones.
        panel.addRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 16.0f);
        vantor4::glass::drawShadowForPath (ig, juce::DropShadow (at (juce::Colours::black, 115), 18, { 0, 6 }), panel);
        ig.setColour (vantor4::glass::palette::panel);
        ig.fillPath (panel);
        {
            juce::Graphics::ScopedSaveState save (ig);
            // Keeps the highlight and shade lines within the rounded corners.
            ig.reduceClipRegion (panel);
            ig.setColour (at (juce::Colours::white, 20));
            ig.drawLine (11.7f, 1.8f, W - 11.7f, 1.8f, 1.0f);
            ig.setColour (at (juce::Colours::white, 8));
            ig.drawLine (11.7f, 2.8f, W - 11.7f, 2.8f, 1.0f);
            ig.setColour (at (juce::Colours::black, 46));
            ig.drawLine (11.7f, H - 2.0f, W - 11.7f, H - 2.0f, 1.0f);
        }
        ig.setColour (at (vantor4::glass::palette::rim, 230));
        ig.strokePath (panel, juce::PathStrokeType (1.0f));
        // The panel's rectangle less its rounded corners (radius 16), across and down.
        const auto inside = cache.getBounds().reduced (1);
        // For a panel of 400 by 200 the two candidates are 364 by 198 and 398 by 164, a cross that
        // avoids the corners. At other scales the list stays empty and the whole picture is
        // blended.
        opaqueMiddle = r == 1.0f
                           ? vantor4::glass::opaqueParts (cache, { inside.reduced (17, 0), inside.reduced (0, 17) })
                           : juce::RectangleList<int>();
    }

    if (opaqueMiddle.isEmpty())
        vantor4::glass::drawImageAtScale (g, cache, r);
    else // the panel's opaque middle copied, the shadow and the rounded rim around it blended
        vantor4::glass::drawImageCopyingOpaqueParts (g, cache, opaqueMiddle);
    // The overlay is painted on every call and is not part of the cached picture, so the status
    // text can change without the panel being drawn again.
    if (paintOverlay)
        paintOverlay (g);
}
