/*
 * Draws one frame of the echo stage from the bottom up: backdrop and stage background, glow band,
 * beat grid and time axis, input meter, two lanes and the value readout. The costly lower layers
 * are kept as finished pictures: bareBackdrop goes into composite, composite into withBand, and
 * rebuilding composite drops withBand. Where the kept picture already holds the band or grid, the
 * later steps skip them. Painting also writes state: the placements of the last frame decide what
 * counts as still, and paintLane stores the head and last repeat positions that its hover marks
 * then use. Sprite draws change the context's opacity, so it is set back to 1 between layers.
 */
#include "products/tarrow/ui/EchoStageDisplay.h"
#include "products/tarrow/ui/OpaqueFade.h"
#include "products/tarrow/ui/SpriteBlend.h"
#include "products/tarrow/ui/SpriteResample.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/editor/Motion.h"

#include <cmath>
#include <cstring>

namespace skerrowui
{
namespace
{
// Tries the stretched blend first and falls back to JUCE's own drawing when that returns false.
// Opacity above 1 is capped, while zero or less, a null image or an empty area draws nothing. The
// opacity set here stays on the context, so a caller that goes on to fill or write text has to
// reset it.
void drawSprite (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float opacity)
{
    if (image.isNull() || opacity <= 0.0f || area.isEmpty())
        return;
    g.setOpacity (juce::jmin (opacity, 1.0f));
    if (!drawSpriteStretched (g, image, area))
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

// A fill or text costs for each rectangle of the clip, and a level frame's
// clip holds many: there it is drawn with the clip reduced to what it covers
// (the same pixels), and not at all where the clip misses that.
template <typename Draw> void drawWithin (juce::Graphics& g, juce::Rectangle<float> covered, Draw&& draw)
{
    // The margin of 2 pixels leaves room for soft edges that reach past the stated area. Whoever
    // calls this must name an area that holds everything the callback draws, since the rest may be
    // clipped away.
    const auto area = covered.getSmallestIntegerContainer().expanded (2);
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), false);
    // A null state or another kind of clip both end as a null region here, and then the callback
    // simply draws under the clip as it stands.
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    // With four rectangles or fewer, saving the state and cutting the clip is skipped as not worth
    // its own cost.
    if (region == nullptr || region->clip.getNumRectangles() <= 4)
    {
        draw();
        return;
    }
    if (!g.clipRegionIntersects (area))
        return;
    // The saved state brings the full clip back on return. Without it everything painted
    // afterwards would be confined to this small area.
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (area))
        draw();
}
} // namespace

// Works in a fixed order: stale images are rendered first, then the placements of band and grid
// are compared with the last frame, then the layers are drawn from back to front. The comparisons
// must come before the kept pictures are chosen, because they decide which of them can be used.
void EchoStageDisplay::paint (juce::Graphics& g)
{
    keptSprites.nextPaint();
    keptGlows.nextPaint();
    // While the stage fades in, the glow column holds still and only its
    // opacity moves: kept, it is copied at it instead of resampled.
    const auto drawGlow = [&] (const juce::Image& image, juce::Rectangle<float> area, float opacity)
    {
        if (stageOpacity < 1.0f)
            keptGlows.draw (g, image, area, opacity);
        else
            drawSprite (g, image, area, opacity);
    };
    // Images are rendered for a scale between 1 and 2: a screen at 1.5 gets 1.5, one at 3 gets 2
    // and is stretched from there. Differences up to 0.001 count as the same scale, so rounding
    // does not cause a new render.
    const float s = juce::jlimit (1.0f, 2.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (std::abs (s - renderScale) > 0.001f)
    {
        renderScale = s;
        backdropStale = true;
        renderStageBackground (background, accent);
        // During a crossfade the outgoing background is still on show, so it has to be rendered at
        // the new scale too.
        if (previousBackground.isValid())
            renderStageBackground (previousBackground, previousAccent);
        // Cleared here so that the next check does not render the same background a second time in
        // this frame.
        backgroundStale = false;
    }
    if (backgroundStale)
    {
        renderStageBackground (background, accent);
        backgroundStale = false;
    }
    if (backdropStale)
    {
        renderBackdrop();
        backdropStale = false;
    }

    const auto bounds = getLocalBounds().toFloat();
    bool bandDrawn = false, gridDrawn = false; // the glow band, the grid and axis are in the picture already
    const auto band = glowBandPlacement();
    // Compares with the last frame, not with the kept picture. A band creeping by 1/100 pixel a
    // frame therefore counts as still, but after two frames it is 0.02 from where withBand has it,
    // over the 1/64 allowed, and withBand is drawn again.
    const bool bandStill = band.isNear (previousBand);
    previousBand = band;
    const auto grid = gridPlacement();
    // The time range creeps its last fractions of a pixel for a while: the
    // grid is kept once it creeps no more.
    const bool gridStill = grid == previousGrid;
    previousGrid = grid;
    // The opaque backdrop with the stage drawn over it at full strength, at
    // one image pixel per screen pixel, is one picture: kept as one, it is
    // copied on each frame instead of blending both. While the stage fades
    // in, the backdrop is copied bare and that picture blended over it at
    // the stage's opacity: the stage background drawn at that opacity.
    const bool wholePixels = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && background.isValid() &&
                             !(backgroundFade < 1.0f && previousBackground.isValid()) && backdrop.isValid() &&
                             backdrop.getBounds() == getLocalBounds() && background.getBounds() == getLocalBounds();
    const bool settledStage = wholePixels && stageOpacity >= 1.0f;
    {
        // The backdrop and stage are left out where a sibling covers them.
        juce::Graphics::ScopedSaveState state (g);
        // The exclusion lasts for this block alone: the saved state restores the clip, so the
        // band, grid, meter and lanes drawn afterwards are not cut by coveredArea.
        if (!coveredArea.isEmpty())
            g.excludeClipRegion (coveredArea);
        if (wholePixels)
        {
            // Kept in the window's format (ARGB or RGB) they are copied by
            // rows; in another a blend converts each pixel.
            const auto format =
                vantor4::glass::softwareTargetFormat (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;
            // Bounds and format are all that is compared besides the flag. A backdrop or
            // background rendered anew at the same size goes unnoticed unless compositeStale is
            // raised for it.
            if (compositeStale || composite.getBounds() != backdrop.getBounds() || composite.getFormat() != format)
            {
                // The backdrop is opaque: as ARGB it is its own bare picture.
                if (format == juce::Image::ARGB)
                    bareBackdrop = backdrop;
                else
                {
                    // The memory is left uncleared because the opaque backdrop, drawn next at the
                    // same size, covers every pixel.
                    bareBackdrop = juce::Image (juce::Image::RGB, backdrop.getWidth(), backdrop.getHeight(), false);
                    juce::Graphics (bareBackdrop).drawImageAt (backdrop, 0, 0);
                }
                // Drawn again into the same pixels where it can be; each row
                // copied and the stage blended over it while it is at hand
                // (the pixels of drawImageAt).
                if (composite.getBounds() != bareBackdrop.getBounds() || composite.getFormat() != format ||
                    composite.getReferenceCount() != 1)
                {
                    // Lets go of the old pixels before the next image is asked for, so that this
                    // member does not hold on to them during the request.
                    composite = {};
                    composite = compositeMemory.image (format, bareBackdrop.getWidth(), bareBackdrop.getHeight());
                }
                {
                    const juce::Image::BitmapData from (bareBackdrop, juce::Image::BitmapData::readOnly);
                    const juce::Image::BitmapData over (background, juce::Image::BitmapData::readOnly);
                    const juce::Image::BitmapData to (composite, juce::Image::BitmapData::writeOnly);
                    // The row blend works on four-byte pixels in both images and on rows of equal
                    // length. An RGB target fails this test and gets its rows copied first, then
                    // the whole layer blended in one call.
                    const bool rowsAlike = format == juce::Image::ARGB && over.pixelStride == 4 &&
                                           over.width == to.width && over.height == to.height;
                    for (int y = 0; y < to.height; ++y)
                    {
                        // Copies the pixels of a row and not its line stride, as the two images
                        // may pad their rows differently. An ARGB row of 800 pixels is 3200 bytes.
                        std::memcpy (to.getLinePointer (y), from.getLinePointer (y),
                                     (size_t)to.width * (size_t)to.pixelStride);
                        if (rowsAlike)
                            vantor4::glass::blendArgbRow (to.getLinePointer (y), over.getLinePointer (y), to.width);
                    }
                    if (!rowsAlike)
                    {
                        juce::Graphics cg (composite);
                        vantor4::glass::blendLayerAt (cg, background, 0, 0, background.getBounds());
                    }
                }
                compositeStale = false;
                // withBand was made from the old composite, so it is dropped here. Being null, it
                // fails the test further down and is built from the new one.
                withBand = {};
            }
            // The selected lane's glow band, wide and resampled, changes only
            // with that lane's depth, the grid and axis with the time range
            // and tempo: once the band held still for a frame it is kept drawn
            // over the stage, with the grid and axis once they did too, and
            // the whole copied as one.
            if (!settledStage)
            {
                // 0.004 is about one step of an 8-bit channel (1/255). Below that the stage would
                // hardly change a pixel, and the plain copy of the backdrop will do.
                if (stageOpacity > 0.004f)
                    drawOpaqueFadeAt (g, bareBackdrop, composite, stageOpacity, 0, 0);
                else
                    vantor4::glass::drawOpaqueImageAt (g, bareBackdrop, 0, 0);
            }
            else if (bandStill)
            {
                // A grid on the move (the time range easing) is drawn over
                // the picture kept with the band alone.
                if (withBand.isNull() || !withBandPlacement.isNear (band) || withBandHasGrid != gridStill ||
                    (gridStill && withBandGrid != grid))
                {
                    // Drawn again into the same pixels where it can be: a
                    // new image costs its pages afresh.
                    if (withBand.getBounds() == composite.getBounds() &&
                        withBand.getFormat() == composite.getFormat() && withBand.getReferenceCount() == 1)
                    {
                        const juce::Image::BitmapData from (composite, juce::Image::BitmapData::readOnly);
                        const juce::Image::BitmapData to (withBand, juce::Image::BitmapData::writeOnly);
                        for (int y = 0; y < from.height; ++y)
                            std::memcpy (to.getLinePointer (y), from.getLinePointer (y),
                                         (size_t)from.width * (size_t)from.pixelStride);
                    }
                    else
                        withBand = composite.createCopy();
                    juce::Graphics bg (withBand);
                    if (band.opacity > 0.0f)
                    {
                        drawGlowBand (bg, band.area, band.opacity);
                        ++bandResamplings;
                    }
                    // The band was drawn at a very low opacity that would otherwise carry over to
                    // the grid.
                    bg.setOpacity (1.0f);
                    if (gridStill)
                    {
                        // This context has the whole image as its clip, so the clip tests in
                        // paintGridAndAxis drop nothing within the picture. A grid drawn under a
                        // partial repaint's clip could not be kept for later frames.
                        paintGridAndAxis (bg);
                        ++gridRenders;
                    }
                    // Records what the picture really holds, which is the reference for later
                    // drift. It is written just when the picture is redrawn, unlike previousBand,
                    // which moves on with each paint.
                    withBandPlacement = band;
                    withBandGrid = grid;
                    withBandHasGrid = gridStill;
                }
                vantor4::glass::drawOpaqueImageAt (g, withBand, 0, 0);
                bandDrawn = true;
                // A moving grid is not in the picture, so the flag stays false and the grid is
                // drawn over it further down.
                gridDrawn = gridStill;
            }
            else
                vantor4::glass::drawOpaqueImageAt (g, composite, 0, 0);
        }
        else
        {
            if (backdrop.isValid())
                g.drawImage (backdrop, bounds, juce::RectanglePlacement::stretchToFit);
            else
                g.fillAll (juce::Colour (0xff0b0d11));

            if (stageOpacity > 0.004f && background.isValid())
            {
                if (backgroundFade < 1.0f && previousBackground.isValid())
                {
                    const float e = vantor4::glass::easeMotion (backgroundFade);
                    // The old background fades out beneath the new one: at an eased value of 0.25
                    // and a full stage they are drawn at 0.75 and 0.25. The stage's own opacity
                    // scales both.
                    drawSprite (g, previousBackground, bounds, (1.0f - e) * stageOpacity);
                    drawSprite (g, background, bounds, e * stageOpacity);
                }
                else
                {
                    drawSprite (g, background, bounds, stageOpacity);
                }
            }
        }
    }
    g.setOpacity (1.0f);

    if (!bandDrawn && band.opacity > 0.0f)
    {
        drawGlowBand (g, band.area, band.opacity);
        ++bandResamplings;
    }
    g.setOpacity (1.0f);

    if (!gridDrawn)
        paintGridAndAxis (g);

    const float bottom = plotArea.getBottom(), left = timeLeft();
    // The meter is at full from a peak of about 0.45, since 2.2 times that reaches 1. The bar
    // takes 66% of the plot height and ends 8% above its bottom. Shifting it left by 2.2, half its
    // width of 4.4, centres it on the left end of the time axis.
    const float L = juce::jlimit (0.0f, 1.0f, shownInputPeak * 2.2f);
    const float m = 0.66f * plotArea.getHeight();
    const float my = bottom - m - 0.08f * plotArea.getHeight();
    const float mx = left - 2.2f;
    // The spread runs from 5 at silence to 14 at full level, which makes the glow column 14.4 to
    // 32.4 wide around the bar.
    const float spread = 9.0f * L + 5.0f;
    // The column widens with the input level, by a fraction of a pixel from
    // frame to frame while audio plays: as it moves it is kept, resampled once
    // for each width and copied; where it holds still it is drawn directly.
    const juce::Rectangle<float> column (mx - spread, my, juce::jmax (0.0f, 2.0f * spread + 4.4f), m);
    const float columnOpacity = (0.5f * L + 0.06f) * stageOpacity;
    // With the stage fully in, a column that moved goes through the cache and one at rest is drawn
    // directly by drawGlow. During the fade drawGlow uses the cache as well, so both branches then
    // end there.
    if (column != previousColumn && stageOpacity >= 1.0f)
        keptGlows.draw (g, glowColumn, column, columnOpacity);
    else
        drawGlow (glowColumn, column, columnOpacity);
    previousColumn = column;
    g.setOpacity (1.0f);
    // The colour is written without an alpha byte, which makes it fully transparent until
    // withAlpha sets one, here from 0.25 to 0.6 with the level.
    g.setColour (juce::Colour (0xe8eef4).withAlpha ((0.35f * L + 0.25f) * stageOpacity));
    drawWithin (g, { mx, my, 4.4f, m }, [&] { inputBar.fill (g, { mx, my, 4.4f, m }, 2.2f); });
    g.setColour (juce::Colour (0xff79818c));
    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.12f, true));
    const juce::Rectangle<float> inLabel (left - 20.0f, bottom - 16.0f, 40.0f, 14.0f);
    drawWithin (g, inLabel, [&] { g.drawText ("IN", inLabel, juce::Justification::centred, false); });

    // The lane with the smaller shownDepth is painted first and the other over it; at equal depths
    // lane 0 goes first. Depths of 0.3 and -0.2 give first = 1. The second lane is told the first
    // one's line height so that its label can move out of the way.
    const int first = lanes[0].shownDepth > lanes[1].shownDepth ? 1 : 0;
    paintLane (g, first, false, 0.0f);
    paintLane (g, 1 - first, true, depthToY (lanes[(size_t)first].shownDepth));

    if (shownFreeze > 0.5f)
    {
        g.setColour (juce::Colour (0xe8eef4).withAlpha (0.75f));
        g.setFont (vantor4::glass::makeKernedFont (11.0f, 0.3f, true));
        g.drawText ("FROZEN", plotArea.withHeight (22.0f), juce::Justification::centredTop, false);
    }
    paintReadout (g);
}

// Tries the row-wise draw with bandStrip, and if that declines, stretches the whole image instead.
// Either way the caller has to reset the opacity.
void EchoStageDisplay::drawGlowBand (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    if (!drawRowsAlike (g, glowBand, area, opacity, bandStrip))
        drawSprite (g, glowBand, area, opacity);
}

// Compares the four edges, so a change of size shows up as well as a shift. The steps are 1/64
// pixel for position and 1/2048 for opacity, the latter about an eighth of one 8-bit level.
bool EchoStageDisplay::BandPlacement::isNear (const BandPlacement& o) const noexcept
{
    const auto near = [] (float a, float b, float step) { return std::abs (a - b) < step; };
    return near (area.getX(), o.area.getX(), 1.0f / 64.0f) && near (area.getY(), o.area.getY(), 1.0f / 64.0f) &&
           near (area.getRight(), o.area.getRight(), 1.0f / 64.0f) &&
           near (area.getBottom(), o.area.getBottom(), 1.0f / 64.0f) && near (opacity, o.opacity, 1.0f / 2048.0f);
}

// Holds every value that paintGridAndAxis takes from the stage. If that method comes to depend on
// something more, it must be added here, or a kept grid will go on showing the old state.
EchoStageDisplay::GridPlacement EchoStageDisplay::gridPlacement() const
{
    return { lanes[0].sync || lanes[1].sync, bpm, timeRangeMs, timeLeft(), pixelsPerMs(), plotArea };
}

// Returns an empty placement when there is no band to show, so that paint needs no separate test.
// The height is 3.4 times the head size but at least 36: a head of 10 gives 36, one of 20 gives
// 68, centred on the selected lane's line.
EchoStageDisplay::BandPlacement EchoStageDisplay::glowBandPlacement() const
{
    const auto& selected = lanes[(size_t)selectedLane];
    if (!glowBand.isValid() || stageOpacity <= 0.004f || selected.shownOn <= 0.02f)
        return {};
    const float u = juce::jmax (36.0f, 3.4f * headSizeForDepth (selected.shownDepth));
    const float y = depthToY (selected.shownDepth);
    return { { plotArea.getX(), y - u / 2.0f, plotArea.getWidth(), u }, selected.shownOn * 0.085f * stageOpacity };
}

void EchoStageDisplay::paintGridAndAxis (juce::Graphics& g)
{
    const float left = timeLeft(), ppm = pixelsPerMs();
    const float bottom = plotArea.getBottom();
    const bool anySync = lanes[0].sync || lanes[1].sync;
    const double beat = bpm > 0.0 ? 60000.0 / bpm : 0.0;
    // Beat lines need a synced lane, a tempo above 20 and a time range longer than one beat. A
    // tempo of zero or less gives a beat of 0, and the bpm test keeps that from reaching the loop,
    // where it would never end.
    if (anySync && bpm > 20.0 && timeRangeMs > beat)
    {
        const float top = plotArea.getY() + 0.14f * plotArea.getHeight(), lineBottom = bottom - 2.0f;
        const float third = (lineBottom - top) / 3.0f;
        // At 120 bpm a beat is 500 ms, so a range of 2000 ms gets lines at 500, 1000 and 1500; the
        // one at the very end is left out. Every fourth line is drawn stronger and wider.
        for (int i = 1; i * beat < timeRangeMs; ++i)
        {
            const bool bar = i % 4 == 0;
            const float F = bar ? 0.9f : 0.5f, width = bar ? 1.2f : 0.8f;
            const float x = left + (float)(i * beat) * ppm;
            // A frame that repaints only the lanes skips the lines it leaves out.
            if (!g.clipRegionIntersects (juce::Rectangle<float> (x - 2.0f, top - 2.0f, 4.0f, lineBottom - top + 4.0f)
                                             .getSmallestIntegerContainer()))
                continue;
            // Each line is three stacked pieces that grow stronger downwards. The factors 0.3,
            // 0.65 and 1.0 times 0.9 give a bar line alphas of 0.27, 0.585 and 0.9.
            for (int j = 0; j < 3; ++j)
            {
                g.setColour (juce::Colour (0x2c3542).withAlpha ((0.3f + 0.35f * j) * F));
                g.drawLine (x, top + j * third, x, top + (j + 1) * third, width);
            }
        }
    }

    float step = 10000.0f;
    // Picks the smallest step that divides the range into at most nine parts. For 2000 ms, 200
    // gives ten and is refused, so 500 is taken, with labels at 500, 1000 and 1500. Ranges beyond
    // 90 seconds keep the 10 second step.
    for (const float candidate : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
        if (timeRangeMs / candidate <= 9.0f)
        {
            step = candidate;
            break;
        }
    g.setFont (vantor4::glass::makeFont (10.0f, false));
    for (float t = step; t < timeRangeMs; t += step)
    {
        const float x = left + t * ppm;
        // The tested box is a little larger than the label and tick together, so neither is
        // skipped while part of it still has to be repainted.
        if (!g.clipRegionIntersects (
                juce::Rectangle<float> (x - 30.0f, bottom - 24.0f, 60.0f, 26.0f).getSmallestIntegerContainer()))
            continue;
        g.setColour (juce::Colour (0xff272c35));
        g.drawLine (x, bottom - 6.0f, x, bottom, 1.0f);
        g.setColour (juce::Colour (0xff79818c));
        // From one second on the text has one decimal, as in 1.5 s, and from 9500 ms on none, as
        // in 10 s.
        const juce::String text = t >= 1000.0f ? juce::String (t / 1000.0f, t >= 9500.0f ? 0 : 1) + " s"
                                               : juce::String (juce::roundToInt (t)) + " ms";
        g.drawText (text, juce::Rectangle<float> (x - 28.0f, bottom - 22.0f, 56.0f, 12.0f),
                    juce::Justification::centred, false);
    }
}

// Paints one lane from back to front: line, streak to the head, the repeats, hover marks, labels.
// On the way it stores headPoint, headSize, visible and the last repeat in the lane, so it has to
// run through the repeats before the marks that rely on them.
void EchoStageDisplay::paintLane (juce::Graphics& g, int index, bool second, float otherY)
{
    auto& l = lanes[(size_t)index];
    if (l.shownOn < 0.01f)
    {
        l.visible = false;
        return;
    }
    const float left = timeLeft(), right = timeRight(), ppm = pixelsPerMs();
    const float y = depthToY (l.shownDepth);
    // Dims a lane as its depth grows: 1.06 at a depth of -1, 0.755 at 0 and 0.45 at 1.
    const float k = 1.06f - (l.shownDepth + 1.0f) * 0.305f;
    // Even a silent lane keeps 0.42 of its brightness, and level and pulse together add up to
    // 0.58. Ducking, the lane's own fade and the stage's fade then scale the result.
    const float G = (juce::jlimit (0.0f, 1.0f, 2.4f * l.shownLevel + l.pulse) * 0.58f + 0.42f) * shownDuckGain *
                    l.shownOn * stageOpacity;
    const bool isHovered = hover.lane == index;
    const float e = (index == selectedLane ? 0.5f : isHovered ? 0.38f : 0.25f) * stageOpacity;

    g.setColour (l.colour.withAlpha (0.4f * e));
    g.fillRect (left, std::floor (y), right - left, 1.0f);

    const float hx = juce::jlimit (left, right, left + l.shownTimeMs * ppm);
    if (hx > left + 6.0f)
        drawLaneSprite (g, l, streak, { left, y - 1.3f, hx - left, 2.6f }, e);

    // Zero means that no repeat was drawn. Without this reset, the hover circle could appear
    // around a repeat from an earlier frame.
    l.lastRepeatRadius = 0.0f;
    forEachRepeat (
        l, y,
        [&] (int j, float A, float x, float yj, float M)
        {
            if (j == 0)
            {
                l.headPoint = { juce::jlimit (left, right, x), yj };
                l.headSize = M;
                l.visible = true;
            }
            // Very faint repeats become a plain dot with an alpha of at most 0.02, which saves the
            // whole stack of sprites. They are not recorded as the last repeat either.
            if (A < 0.02f)
            {
                g.setOpacity (1.0f);
                g.setColour (l.colour.withAlpha (juce::jmin (2.0f * G * k, 1.0f) * 0.02f));
                juce::Path dot;
                dot.addEllipse (x - 0.3f * M, yj - 0.3f * M, 0.6f * M, 0.6f * M);
                fillSmallPath (g, dot);
            }
            else
            {
                const float n = juce::jlimit (0.0f, 1.0f, (0.75f * A + 0.3f) * k * G);
                const float o = j == 0 ? l.dragGlow : 0.0f;
                // Each repeat drawn in full overwrites the one before, so the values left after
                // the loop are those of the last such call. The head, j = 0, does not count.
                if (j >= 1)
                {
                    l.lastRepeatPoint = { x, yj };
                    l.lastRepeatRadius = M;
                }
                const float p = 1.0f - 0.15f * o;
                const float sh = juce::jmax (0.64f * M * p, 5.0f);
                // The shadow sits on the lane's line at y, while the bead is at its own height yj.
                // Dragging the head shrinks the shadow by up to 15%.
                drawLaneSprite (g, l, shadow, { x - 1.35f * M * p, y - sh / 2.0f, 2.7f * M * p, sh },
                                juce::jmin (0.52f * n, 1.0f));
                if (j == 0)
                    drawLaneSprite (g, l, contact, { x - 2.2f * M, y - 1.6f, 4.4f * M, 3.2f },
                                    juce::jmin ((0.2f * o + 0.5f) * n, 1.0f));
                // The tail grows with feedback, capped at 1.2, and with the repeat's strength:
                // feedback 0.5 and A = 1 give 0.8 + 2.4 + 3.0 = 6.2 times M.
                const float len = (1.6f * juce::jmin (l.shownFeedback, 1.2f) + 2.4f * A + 3.0f) * M;
                const juce::Rectangle<float> streakArea (l.reverse ? x : x - len, yj - 0.34f * M, len, 0.68f * M);
                if (l.reverse)
                {
                    juce::Graphics::ScopedSaveState state (g);
                    // Flips around x, so a streak laid out to the left of the bead lands on its
                    // right. That is why the forward area, starting at x - len, is passed in. The
                    // saved state undoes the flip before the flare and bead are drawn.
                    g.addTransform (juce::AffineTransform::scale (-1.0f, 1.0f, x, yj));
                    drawSprite (g, l.content[streak], streakArea.withX (x - len).getProportion (l.contentBox[streak]),
                                0.4f * n); // mirrored: not kept
                }
                else
                {
                    drawLaneSprite (g, l, streak, streakArea, 0.4f * n);
                }
                const float fw = (1.5f * o + 4.4f) * M, fh = 1.18f * M;
                drawLaneSprite (
                    g, l, flare, { x - fw / 2.0f, yj - fh / 2.0f, fw, fh },
                    juce::jmin ((juce::jmin (0.85f * l.pulse + 0.45f, 1.0f) * 0.22f + 0.16f * o) * n, 1.0f));
                const auto square = juce::Rectangle<float> (3.45f * M, 3.45f * M).withCentre ({ x, yj });
                // Bead and rim keep a base of 0.3 where the glow falls to nothing, so a quiet
                // repeat stays visible as a shape.
                const float b = juce::jlimit (0.0f, 1.0f, (0.7f * n + 0.3f) * k * l.shownOn * stageOpacity);
                drawLaneSprite (g, l, bead, square, b);
                drawLaneSprite (g, l, glow, square, juce::jmin ((0.3f * o + 1.0f) * n, 1.0f));
                drawLaneSprite (g, l, rim, square, b);
                if (shownFreeze > 0.3f)
                {
                    g.setOpacity (1.0f);
                    g.setColour (juce::Colour (0xe8eef4).withAlpha (0.5f * n * shownFreeze));
                    g.drawEllipse (juce::Rectangle<float> (1.24f * M, 1.24f * M).withCentre ({ x, yj }), 1.1f);
                }
            }
        });
    g.setOpacity (1.0f);

    // G is held at 0.4 or more here, so that the ring still answers to the pointer on a quiet or
    // ducked lane.
    if (l.visible && l.hoverGlow > 0.01f)
        drawLaneSprite (g, l, ring,
                        juce::Rectangle<float> (3.45f * l.headSize, 3.45f * l.headSize).withCentre (l.headPoint),
                        juce::jmin ((0.2f * l.dragGlow + 0.8f) * l.hoverGlow * juce::jmax (G, 0.4f), 1.0f));
    g.setOpacity (1.0f);

    const bool dragged = drag.lane == index && drag.dragging;
    if ((isHovered && hover.part == StagePart::head) || dragged)
    {
        const float m = 0.92f * l.headSize;
        // For a head size of 20, m is 18.4 and the cross arms run from 21.4 to 26.9 from the
        // centre, or to 30.4 while dragging.
        const float inner = m + 3.0f, outer = dragged ? m + 12.0f : m + 8.5f;
        g.setColour (l.colour.withAlpha (dragged ? 1.0f : 0.8f));
        const auto c = l.headPoint;
        const float w = dragged ? 1.6f : 1.3f;
        g.drawLine (c.x - outer, c.y, c.x - inner, c.y, w);
        g.drawLine (c.x + inner, c.y, c.x + outer, c.y, w);
        g.drawLine (c.x, c.y - outer, c.x, c.y - inner, w);
        g.drawLine (c.x, c.y + inner, c.x, c.y + outer, w);
    }
    if (isHovered && hover.part == StagePart::lastRepeat && l.lastRepeatRadius > 0.0f)
    {
        const float R = juce::jmax (1.25f * l.lastRepeatRadius, 13.0f);
        const auto c = l.lastRepeatPoint;
        g.setColour (l.colour.withAlpha ((juce::uint8)178));
        g.drawEllipse (c.x - R, c.y - R, 2.0f * R, 2.0f * R, 1.4f);
        g.setColour (l.colour.withAlpha ((juce::uint8)140));
        g.drawLine (c.x + R + 3.0f, c.y, c.x + R + 9.0f, c.y, 1.3f);
    }

    // Labels normally sit above the line. If the second lane's line is within 26 pixels of the
    // first one's, its labels go below: at y = 210 with the other at 200, the name starts at 218
    // instead of 186.
    const bool below = second && std::abs (y - otherY) < 26.0f;
    const float ly = below ? y + 8.0f : y - 24.0f;
    // The box spans both places the oscillation label can take, from 12 above the name's top to 25
    // below it, so one test serves either layout.
    if (!g.clipRegionIntersects (
            juce::Rectangle<float> (left + 10.0f, ly - 14.0f, 174.0f, 42.0f).getSmallestIntegerContainer()))
        return; // the labels lie outside what this paint draws
    const auto nameFont = vantor4::glass::makeKernedFont (9.5f, 0.14f, true);
    const auto oscFont = vantor4::glass::makeKernedFont (8.5f, 0.2f, true);
    const auto name =
        juce::String (index == 0 ? "A" : "B") + juce::String::fromUTF8 ("  \xc2\xb7  ") + characterName (l.character);
    const juce::Rectangle<float> nameBox (left + 22.0f, ly, 160.0f, 14.0f);
    const juce::Rectangle<float> oscBox (left + 22.0f, below ? ly + 13.0f : ly - 12.0f, 90.0f, 12.0f);
    const bool oscillates = l.shownFeedback > 1.001f;
    // What the labels cover: the name as wide as it is, the selected lane's
    // dot, the oscillation label.
    auto covered = nameBox.withWidth (juce::jmin (nameBox.getWidth(), nameFont.getStringWidthFloat (name)) + 2.0f);
    if (index == selectedLane)
        covered = covered.getUnion ({ left + 12.0f, ly + 4.5f, 5.0f, 5.0f });
    if (oscillates)
        covered = covered.getUnion (
            oscBox.withWidth (juce::jmin (oscBox.getWidth(), oscFont.getStringWidthFloat ("SELF-OSC")) + 2.0f));
    drawWithin (g, covered,
                [&]
                {
                    g.setFont (nameFont);
                    g.setColour (index == selectedLane ? l.colour.withAlpha ((juce::uint8)242)
                                 : isHovered           ? juce::Colour (0xffc4cad3)
                                                       : juce::Colour (0xff79818c));
                    g.drawText (name, nameBox, juce::Justification::centredLeft, false);
                    if (index == selectedLane)
                    {
                        g.setColour (l.colour);
                        g.fillEllipse (left + 12.0f, ly + 4.5f, 5.0f, 5.0f);
                    }
                    if (oscillates)
                    {
                        g.setFont (oscFont);
                        g.setColour (l.colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * l.pulse + 0.55f)));
                        g.drawText ("SELF-OSC", oscBox, juce::Justification::centredLeft, false);
                    }
                });
}

// The kept content is a cut-out of the sprite, and contentBox says which part of the full area it
// fills. With an area 100 wide and a box from 0.25 with width 0.5, the content is drawn from 25 to
// 75. An easing lane takes the cache's path for moving sprites.
void EchoStageDisplay::drawLaneSprite (juce::Graphics& g, const Lane& l, Sprite sprite, juce::Rectangle<float> area,
                                       float opacity)
{
    const auto& content = l.content[(size_t)sprite];
    const auto place = area.getProportion (l.contentBox[(size_t)sprite]);
    if (l.easing)
        keptSprites.drawMoving (g, content, place, opacity);
    else
        keptSprites.draw (g, content, place, opacity);
}

void EchoStageDisplay::paintReadout (juce::Graphics& g)
{
    if (readoutAlpha < 0.02f || readoutRows == 0)
        return;
    const float a = readoutAlpha;
    // The width is a margin of 11 on both sides, the two text columns and 12 between them. The
    // height is 17 for each row and 8 above and below, so three rows make 67.
    const float Wp = readoutLabelWidth + 22.0f + 12.0f + readoutValueWidth;
    const float Hp = 17.0f * readoutRows + 16.0f;
    // Prefers the upper right of the anchor, and changes to the left or below where the plot has
    // no room.
    float x = readoutAnchor.x + 22.0f;
    if (x + Wp > plotArea.getRight() - 4.0f)
        x = readoutAnchor.x - Wp - 22.0f;
    float y = readoutAnchor.y - Hp - 16.0f;
    if (y < plotArea.getY() + 2.0f)
        y = readoutAnchor.y + 20.0f;
    // Last resort for a box that fits on neither side. The inner jmax keeps the upper limit from
    // falling under the lower one when the box is larger than the plot.
    x = juce::jlimit (plotArea.getX() + 2.0f, juce::jmax (plotArea.getX() + 2.0f, plotArea.getRight() - Wp - 2.0f), x);
    y = juce::jlimit (plotArea.getY() + 2.0f, juce::jmax (plotArea.getY() + 2.0f, plotArea.getBottom() - Hp - 2.0f), y);

    // A dragged lane wins over a hovered one. With neither, as when the readout fades out after
    // the pointer has left, lane 0 gives the colour and keeps the index valid.
    const int laneIndex = drag.lane >= 0 ? drag.lane : (hover.lane >= 0 ? hover.lane : 0);
    const auto colour = lanes[(size_t)laneIndex].colour;
    const bool dragging = drag.dragging;

    g.setColour (juce::Colour (0x14161c).withAlpha (0.94f * a));
    g.fillRoundedRectangle (x, y, Wp, Hp, 7.0f);
    g.setColour (colour.withAlpha ((dragging ? 0.72f : 0.35f) * a));
    g.drawRoundedRectangle (x, y, Wp, Hp, 7.0f, dragging ? 1.4f : 1.0f);
    if (dragging)
    {
        g.setColour (colour.withAlpha (0.85f * a));
        g.fillRoundedRectangle (x + 3.0f, y + 6.0f, 2.5f, Hp - 12.0f, 1.2f);
    }

    const auto labelFont = vantor4::glass::makeKernedFont (8.5f, 0.18f, true);
    const auto valueFont = vantor4::glass::makeFont (13.0f, true);
    float rowY = y + 8.0f, remaining = Hp - 16.0f;
    for (int r = 0; r < readoutRows; ++r)
    {
        const float h = juce::jmin (17.0f, remaining);
        g.setFont (labelFont);
        g.setColour (juce::Colour (0x79818c).withAlpha (a));
        g.drawText (readoutLabels[(size_t)r], juce::Rectangle<float> (x + 11.0f, rowY, readoutLabelWidth, h),
                    juce::Justification::centredLeft, false);
        g.setFont (valueFont);
        g.setColour (colour.withMultipliedAlpha (a));
        g.drawText (readoutValues[(size_t)r],
                    juce::Rectangle<float> (x + 11.0f + readoutLabelWidth + 12.0f, rowY,
                                            juce::jmax (Wp - 22.0f - readoutLabelWidth - 12.0f, 0.0f), h),
                    juce::Justification::centredLeft, false);
        rowY += h;
        remaining -= h;
    }
}
} // namespace skerrowui
