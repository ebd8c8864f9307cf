/*
 * Draws the rack in one pass from the lanes and the fade values: body, dB grid, lanes, scroll bar
 * and SOLO mark, each over the last. The grid is costly enough to keep as an image at display
 * resolution, and paint renders it again when the display scale changes but does not check for a
 * new size. Each visible lane goes to paintRow on the bus page or paintColumn on the channel page,
 * with one opacity worked out beforehand. Both take their meter colours from warmthColour.
 */
#include "products/fennock/ui/LaneRack.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BackdropPainters.h"

#include <cmath>

// How the rack draws: body, cached dB-grid backdrop, rows or columns, the
// warmth colours of the meters, the scroll bar and the SOLO mark.

namespace fennock
{
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;

namespace
{
// Reads a curve made of straight segments through pairs of position and value, which must be
// sorted by rising position. Outside the table the nearest end value holds. Between { 0.22, 0.32 }
// and { 0.30, 0.08 }, a c of 0.26 lies halfway and gives 0.20.
float lerpPoints (const float (*points)[2], int count, float c)
{
    if (c <= points[0][0])
        return points[0][1];
    for (int i = 1; i < count; ++i)
        if (c <= points[i][0])
        {
            const float t = (c - points[i - 1][0]) / (points[i][0] - points[i - 1][0]);
            return points[i - 1][1] + t * (points[i][1] - points[i - 1][1]);
        }
    return points[count - 1][1];
}

// Blends two hues the shorter way round the colour circle, where 0 and 1 are the same hue. From
// 0.9 to 0.1 the difference of -0.8 becomes 0.2 after rounding, so halfway lands on 1.0, which
// wraps to 0.0; a plain blend would pass through 0.5 instead.
float shortHue (float from, float to, float t)
{
    float d = to - from;
    d -= std::round (d);
    float h = from + t * d;
    return h - std::floor (h);
}
} // namespace

juce::Colour LaneRack::warmthColour (const Lane& lane, bool top)
{
    // The bottom end uses 88 % of the warmth, so its colour trails the top and the meter keeps a
    // gradient.
    const float c = juce::jlimit (0.0f, 1.0f, lane.warmth * (top ? 1.0f : 0.88f));
    const auto base = top ? palette::blue : palette::deepBlue;
    const auto amber = palette::busAccent, hot = palette::channelAccent;

    float hue;
    // The hue stays at the base until c is about 0.20, where c / 0.42 passes 0.48, and then moves
    // to reach amber exactly at 0.42. The second leg starts there, so the two meet without a jump.
    if (c <= 0.42f)
        hue = shortHue (base.getHue(), amber.getHue(), std::max (c / 0.42f - 0.48f, 0.0f) / 0.52f);
    else
        hue = shortHue (amber.getHue(), hot.getHue(), (c - 0.42f) / 0.58f);

    // The dip to 0.08 at 0.30 falls inside the hue change from base to amber, so the hues passed
    // on the way show almost grey.
    const float saturationPoints[][2] = { { 0.0f, base.getSaturation() },
                                          { 0.22f, 0.32f },
                                          { 0.30f, 0.08f },
                                          { 0.42f, 0.10f },
                                          { 0.52f, 0.52f },
                                          { 0.62f, 0.74f },
                                          { 0.80f, amber.getSaturation() },
                                          { 1.0f, hot.getSaturation() } };
    // This lies 55 % of the way from the base brightness to 0.43; a base of 0.83 would give 0.61.
    const float m = base.getBrightness() + (0.43f - base.getBrightness()) * 0.55f;
    const float brightnessPoints[][2] = { { 0.0f, base.getBrightness() },
                                          { 0.28f, m },
                                          { 0.52f, m + (amber.getBrightness() - m) * 0.55f },
                                          { 0.80f, amber.getBrightness() },
                                          { 1.0f, hot.getBrightness() } };
    // The counts 8 and 5 must match the number of rows in the tables, because lerpPoints takes its
    // end value from the last row by count.
    float saturation = lerpPoints (saturationPoints, 8, c);
    float brightness = lerpPoints (brightnessPoints, 5, c);
    // Muting lowers saturation and brightness but leaves the hue, so a muted meter still hints at
    // its warmth.
    if (lane.muted)
    {
        saturation *= 0.15f;
        brightness *= 0.55f;
    }
    return juce::Colour::fromHSV (hue, saturation, brightness, base.getFloatAlpha());
}

void LaneRack::paint (juce::Graphics& g)
{
    const float a = fadeIn, W = (float)getWidth(), H = (float)getHeight();

    const float scale = displayScale (g);
    if (std::abs (scale - pixelScale) > 1.0e-4f)
    {
        // The new scale must be stored first, since renderScaleImage sizes the image from it.
        pixelScale = scale;
        renderScaleImage();
    }

    g.setColour (palette::rackBody.withMultipliedAlpha (a));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
    g.setColour (palette::rackOutline.withMultipliedAlpha (a));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, W - 1.0f), std::max (0.0f, H - 1.0f), 10.0f, 1.0f);

    // The grid fades to half strength when solo is fully active.
    const float o = lateFadeIn * a * (1.0f - 0.5f * soloActivity);
    if (scaleImage.isValid() && o > 0.0f)
    {
        g.setOpacity (o);
        scaleKept.setPicture (scaleImage);
        // The kept picture is used only at exactly one pixel per point. At other scales, or when
        // drawAt declines, the image is fitted to the bounds; at scale 2 it has twice as many
        // pixels each way as the rack has points.
        if (pixelScale != 1.0f || !scaleKept.drawAt (g, 0, 0))
            g.drawImage (scaleImage, getLocalBounds().toFloat());
        g.setOpacity (1.0f);
    }

    // The message stands in for everything that follows, so an empty rack shows no scroll bar or
    // SOLO mark.
    if (lanes.empty())
    {
        g.setColour (palette::dimText.withMultipliedAlpha (a));
        g.setFont (makeKernedFont (10.0f, 0.14f, true));
        g.drawFittedText (
            "NO OTHER FENNOCK INSTANCES VISIBLE IN THIS GROUP\nINSERT FENNOCK ON YOUR TRACKS, OR YOUR HOST "
            "MAY BE ISOLATING PLUGINS",
            juce::Rectangle<float> (24.0f, 24.0f, W - 48.0f, H - 48.0f).toNearestInt(), juce::Justification::centred,
            3);
        return;
    }

    const bool rows = kind == Kind::Bus;
    // The length along the scroll axis that remains inside the 10 point margins; culling and the
    // scroll bar both depend on it.
    const float visible = rows ? std::max (0.0f, H - 20.0f) : std::max (0.0f, W - 20.0f);
    // The argument true also counts focus held by a child component, so the selection frame
    // remains while a child has the keyboard.
    const bool focused = hasKeyboardFocus (true);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Without this clip, lanes scrolled partly out of view would paint over the margins and
        // the outline.
        g.reduceClipRegion (juce::Rectangle<float> (10.0f, 10.0f, W - 20.0f, H - 20.0f).toNearestInt());
        for (int i = 0; i < laneCount(); ++i)
        {
            const auto r = laneBounds (i);
            const float start = rows ? r.getY() : r.getX(), length = rows ? r.getHeight() : r.getWidth();
            // Lanes wholly outside the view are skipped, while those cut by an edge are still
            // drawn and left to the clip.
            if (start + length < 10.0f || start > 10.0f + visible)
                continue;
            const auto& lane = lanes[(size_t)i];
            // While solo is fully active, lanes that are not soloed drop to 0.38 of their
            // strength.
            const float soloFade = (soloActivity > 0.0f && !lane.solo) ? 1.0f - 0.62f * soloActivity : 1.0f;
            // The fades multiply, so a lane that is both fully inactive and not soloed ends at
            // 0.38 * 0.38, about 0.14. A new lane starts at 0.35 and rises to full strength as
            // appear goes to 1.
            const float L =
                (1.0f - 0.62f * lane.inactiveFade) * (0.65f * lane.appear + 0.35f) * soloFade * lateFadeIn * a;
            if (rows)
                paintRow (g, lane, r, L, focused && sameHandle (lane.handle, selectedHandle));
            else
                paintColumn (g, lane, r, L);
        }
    }

    const float content = (float)laneCount() * pitch() * laneScale;
    if (content > visible && content > 0.0f)
    {
        const float thickness = std::min (3.0f, visible);
        const juce::Rectangle<float> trackArea = rows ? juce::Rectangle<float> (W - 13.0f, 10.0f, thickness, visible)
                                                      : juce::Rectangle<float> (10.0f, H - 13.0f, visible, thickness);
        g.setColour (palette::rackOutline.withMultipliedAlpha (a));
        g.fillRoundedRectangle (trackArea, 1.5f);
        // Position and size are the view's share of the content: with 200 of 400 points visible
        // and a scroll of 100, the thumb starts at 50 and is 100 long. This needs scroll to stay
        // within the content, or the thumb would leave its track.
        const float from = scroll / content * visible, size = visible / content * visible;
        g.setColour (palette::dimText.withMultipliedAlpha (a));
        g.fillRoundedRectangle (rows ? trackArea.withY (10.0f + from).withHeight (size)
                                     : trackArea.withX (10.0f + from).withWidth (size),
                                1.5f);
    }

    // Drawn after the clip has been lifted, because the text starts at y = 2, inside the top
    // margin.
    if (soloActivity > 0.02f)
    {
        g.setColour (palette::dimText.withMultipliedAlpha (0.8f * soloActivity * a));
        g.setFont (makeKernedFont (9.0f, 0.16f, true));
        g.drawText ("SOLO",
                    juce::Rectangle<float> (10.0f, 2.0f, W - 20.0f, std::max (0.0f, std::min (H, 16.0f) - 4.0f)),
                    juce::Justification::topRight, false);
    }
}

void LaneRack::paintRow (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> r, float L, bool selected)
{
    const float a = fadeIn;
    g.setColour (palette::laneBody.withMultipliedAlpha (L));
    g.fillRoundedRectangle (r, 7.0f);

    const auto name = nameBlock (r);
    const float P = name.getWidth();
    float nameX = r.getX() + std::min (P, 7.5f);
    // A colour of 0 counts as no colour, so the tab is left out and the name starts at its own
    // inset. The limits against P keep both within a very narrow name block.
    if (lane.trackColour != 0)
    {
        const float tab = std::min (P, 3.5f);
        g.setColour (juce::Colour (lane.trackColour).withMultipliedAlpha (0.95f * L));
        g.fillRoundedRectangle ({ r.getX(), r.getY() + 5.0f, tab, std::max (0.0f, r.getHeight() - 10.0f) }, 1.6f);
        nameX = r.getX() + tab + std::min (P - tab, 4.0f);
    }
    g.setColour ((lane.isSelf ? palette::light : palette::otherName).withMultipliedAlpha (L));
    g.setFont (makeKernedFont (10.0f, 0.1f, true));
    g.drawText (
        lane.name.toUpperCase(),
        juce::Rectangle<float> (nameX, r.getY(), std::max (0.0f, name.getRight() - nameX - 18.0f), r.getHeight()),
        juce::Justification::centredLeft, true);

    const auto solo = soloSquare (r);
    g.setFont (makeKernedFont (8.5f, 0.02f, true));
    if (lane.solo)
    {
        // The lit mark uses the rack's fade and not L, so a soloed lane's mark stays bright even
        // when the lane itself is dimmed.
        g.setColour (palette::busAccent.withMultipliedAlpha (a));
        g.fillEllipse (solo);
        g.setColour (palette::rackBody.withMultipliedAlpha (a));
    }
    else
    {
        g.setColour (palette::track.withMultipliedAlpha (a));
        g.drawEllipse (solo.withSizeKeepingCentre (13.0f, 13.0f).reduced (0.5f), 1.0f);
        g.setColour (palette::dimText.withMultipliedAlpha (0.7f * L));
    }
    g.drawText ("S", solo, juce::Justification::centred, false);

    const auto trim = trimBlock (r);
    const float meterX = r.getX() + P + 4.0f;
    // The meter takes what the name and trim blocks leave, with 4 points of space on either side,
    // and shrinks to nothing when there is no room.
    const juce::Rectangle<float> meter (meterX, r.getY() + 5.0f,
                                        std::max (0.0f, r.getRight() - meterX - (trim.getWidth() + 4.0f)),
                                        std::max (0.0f, r.getHeight() - 10.0f));
    g.setColour (palette::lightened (palette::laneBody, 0.0566037f).withMultipliedAlpha (L));
    g.fillRoundedRectangle (meter, 3.0f);
    const float v = meter.getWidth() * lane.level;
    if (v > 1.0f)
    {
        const auto topColour = warmthColour (lane, true), bottomColour = warmthColour (lane, false);
        // The gradient spans only the lit part, so both end colours show at whatever level the
        // meter has.
        g.setGradientFill ({ bottomColour.withMultipliedAlpha (0.85f * L), meter.getX(), 0.0f,
                             topColour.withMultipliedAlpha (L), meter.getX() + v, 0.0f, false });
        g.fillRoundedRectangle (meter.withWidth (v), 3.0f);
        g.setColour (palette::lightened (topColour, 0.2307692f).withMultipliedAlpha (0.9f * L));
        // Limited to v so that on a very short bar the bright edge does not start left of the
        // meter.
        const float cap = std::min (v, 2.2f);
        g.fillRoundedRectangle (meter.withX (meter.getX() + v - cap).withWidth (cap), 1.2f);
    }
    if (lane.muted)
    {
        g.setColour (palette::dimText.withMultipliedAlpha (L));
        g.setFont (makeKernedFont (8.5f, 0.05f, true));
        g.drawText ("MUTED", meter, juce::Justification::centred, false);
    }

    const auto track = sliderTrack (r);
    const float centre = r.getCentreY();
    g.setColour (palette::track.withMultipliedAlpha (L));
    g.fillRect (track.getX(), centre - 0.5f, track.getWidth(), 1.0f);
    for (const int db : { -12, -6, 0, 6, 12 })
    {
        // The track runs from -12 to +12 dB, so +6 dB sits at 18 / 24, three quarters of its
        // width. mouseDrag uses the same 24 dB per track width, which keeps a normal drag in step
        // with the pointer; change both together.
        const float x = ((float)db + 12.0f) / 24.0f * track.getWidth() + track.getX();
        const float half = db == 0 ? 4.0f : 2.5f;
        g.fillRect (x - 0.5f, centre - half, 1.0f, 2.0f * half);
    }
    // Taking off 3.5 centres the 7 point thumb on its value, and the 12 point glow begins 2.5
    // further left to share that centre.
    const float xt =
        (juce::jlimit (-12.0f, 12.0f, lane.trimDb) + 12.0f) / 24.0f * track.getWidth() + track.getX() - 3.5f;
    g.setColour (palette::busAccent.withMultipliedAlpha (0.24f * L));
    g.fillRoundedRectangle ({ xt - 2.5f, centre - 9.0f, 12.0f, 18.0f }, 4.5f);
    const auto thumb = palette::lightened (palette::busAccent, 0.2592593f);
    g.setColour (juce::Colour::fromHSV (thumb.getHue(), thumb.getSaturation(), thumb.getBrightness() * 0.85f, 1.0f)
                     .withMultipliedAlpha (L));
    g.fillRoundedRectangle ({ xt, centre - 6.5f, 7.0f, 13.0f }, 3.0f);

    g.setColour (palette::light.withMultipliedAlpha (L));
    g.setFont (makeFont (10.0f, false));
    // The same zero rule as trimText, so the row and the entry field show a tiny negative trim
    // alike.
    const float shown = std::abs (lane.trimDb) < 0.005f ? 0.0f : lane.trimDb;
    g.drawText (juce::String (shown, 2) + " dB", valueBox (r).reduced (0.0f, 2.0f), juce::Justification::centred,
                false);

    if (selected)
    {
        // The opacity is fixed, so the frame is equally strong on a dimmed row.
        g.setColour (palette::light.withAlpha ((juce::uint8)178));
        g.drawRoundedRectangle (r.reduced (0.75f), 7.0f, 1.0f);
    }
    // A glow marks a new lane and shrinks as it settles: at an appear of 0.5 it reaches 1 point
    // beyond the row at 0.15 strength, before the other fades.
    if (lane.appear < 0.97f)
    {
        g.setColour (palette::busAccent.withMultipliedAlpha (0.3f * (1.0f - lane.appear) * lateFadeIn * a));
        g.fillRoundedRectangle (r.expanded (2.0f * (1.0f - lane.appear)), 9.0f);
    }
}

void LaneRack::paintColumn (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> r, float L)
{
    const float a = fadeIn;
    g.setColour (palette::laneBody.withMultipliedAlpha (L));
    g.fillRoundedRectangle (r, 7.0f);

    // Of the column's height, 12 points stay free above the bar and 12 below, so 224 points at
    // level 0.5 give a bar of 100. The minimum of 2 leaves a stub on a silent lane, whereas
    // paintRow draws no bar at all there.
    const float height = std::max ((r.getHeight() - 24.0f) * lane.level, 2.0f);
    const juce::Rectangle<float> bar (r.getX() + 4.0f, r.getBottom() - 12.0f - height,
                                      std::max (0.0f, r.getWidth() - 8.0f), height);
    const auto topColour = warmthColour (lane, true);
    g.setGradientFill ({ topColour.withMultipliedAlpha (L), 0.0f, bar.getY(),
                         warmthColour (lane, false).withMultipliedAlpha (0.85f * L), 0.0f, bar.getBottom(), false });
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (topColour.brighter (0.3f).withMultipliedAlpha (0.9f * L));
    g.fillRoundedRectangle (bar.withHeight (std::min (height, 2.2f)), 1.2f);

    if (lane.appear < 0.97f)
    {
        g.setColour (palette::channelAccent.withMultipliedAlpha (0.3f * (1.0f - lane.appear) * lateFadeIn * a));
        g.fillRoundedRectangle (r.expanded (2.0f * (1.0f - lane.appear)), 9.0f);
    }

    {
        juce::Graphics::ScopedSaveState save (g);
        const auto c = r.getCentre();
        // A quarter turn about the column's centre makes the name read upwards. The box swaps
        // width and height to fit the column after the turn, and its left edge becomes the bottom,
        // where the text starts. The saved state undoes the turn before the marks are drawn.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, c.x, c.y));
        const auto box = juce::Rectangle<float> (std::max (0.0f, r.getHeight() - 30.0f), r.getWidth()).withCentre (c);
        g.setFont (makeKernedFont (9.0f, 0.14f, true));
        g.setColour (juce::Colours::black.withMultipliedAlpha (0.55f * L));
        // The offset is turned along with the text, so on screen the shadow falls one point to the
        // right and one up.
        g.drawText (lane.name.toUpperCase(), box.translated (1.0f, 1.0f), juce::Justification::centredLeft, true);
        g.setColour ((lane.isSelf ? palette::light : palette::otherName).withMultipliedAlpha (L));
        g.drawText (lane.name.toUpperCase(), box, juce::Justification::centredLeft, true);
    }

    // The bottom strip holds the marks: solo on the left, mute on the right. Both branches work
    // out the same width for the left part, so the two can show together without overlapping; a 20
    // point column gives 7 points to each.
    const float strip = std::min (r.getHeight(), 12.0f), markHeight = strip - 4.0f;
    const float stripTop = r.getBottom() - strip;
    if (lane.solo)
    {
        const float first = std::min (r.getWidth() - 6.0f, 7.0f);
        g.setColour (palette::channelAccent.withMultipliedAlpha (0.95f * a));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f)
                           .withCentre ({ r.getX() + 3.0f + first / 2.0f, stripTop + 2.0f + markHeight / 2.0f }));
    }
    if (lane.muted)
    {
        const float first = std::min (r.getWidth() - 6.0f, 7.0f);
        g.setColour (palette::dimText.withMultipliedAlpha (L));
        g.setFont (makeKernedFont (8.0f, 0.05f, true));
        g.drawText ("M",
                    juce::Rectangle<float> (r.getX() + 3.0f + first, stripTop + 2.0f,
                                            std::max (0.0f, r.getWidth() - 6.0f - first), markHeight),
                    juce::Justification::centredRight, false);
    }

    if (lane.isSelf)
    {
        // Part of the strength comes from the rack's fade alone, so the outline of the own channel
        // stays visible however far L drops. It ends above the strip to leave the marks clear.
        g.setColour (palette::channelAccent.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, 0.25f * a + 0.55f * L)));
        g.drawRoundedRectangle ({ r.getX() + 0.8f, r.getY() + 0.8f, r.getWidth() - 1.6f, r.getHeight() - strip - 1.6f },
                                7.0f, 1.2f);
    }
    if (lane.trackColour != 0)
    {
        g.setColour (juce::Colour (lane.trackColour).withMultipliedAlpha (0.9f * L));
        g.fillRoundedRectangle ({ r.getX() + 6.0f, r.getY(), std::max (0.0f, r.getWidth() - 12.0f), 3.0f }, 1.5f);
    }
}

// Builds the grid image from the current size and pixelScale, so it has to run again after either
// changes. With no area the image is left invalid, which paint takes as nothing to draw.
void LaneRack::renderScaleImage()
{
    const int W = getWidth(), H = getHeight();
    if (W <= 0 || H <= 0)
    {
        scaleImage = {};
        return;
    }

    scaleImage = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float)W * pixelScale)),
                              std::max (1, juce::roundToInt ((float)H * pixelScale)), true);
    juce::Graphics g (scaleImage);
    // From here on coordinates are in points, while the image itself holds device pixels; a 300
    // point width at scale 1.5 gives 450 pixels.
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    const bool rows = kind == Kind::Bus;
    const auto accent = rows ? palette::busAccent : palette::channelAccent;
    const auto area = getLocalBounds().toFloat();
    vantor4::glass::paintBackdrop (g, area, accent,
                                   backdropStyle (0.03f, 0.07f, 0.0f, 0.06f, 0.09f, 0.5f, 0.3f, 0.055f), 1.0f);

    g.setFont (makeFont (9.0f, false));
    for (const int db : { 0, -6, -12, -24, -48 })
    {
        const auto lineColour =
            db == 0 ? accent.withAlpha ((juce::uint8)51) : palette::track.withAlpha ((juce::uint8)140);
        if (rows)
        {
            // The scale covers -60 to 0 dB, from x = 122 to W - 162: at a width of 884, -12 dB
            // falls at 0.8 * 600 + 122 = 602. These insets are fixed numbers, not taken from the
            // row geometry, so a change of row layout does not move the grid.
            const float x = ((float)db + 60.0f) / 60.0f * ((float)W - 284.0f) + 122.0f;
            g.setColour (lineColour);
            g.fillRect (x - 0.5f, 12.0f, 1.0f, std::max (0.0f, (float)H - 34.0f));
            g.setColour (palette::dimText);
            g.drawText (juce::String (db), juce::Rectangle<float> (x - 16.0f, (float)H - 21.0f, 32.0f, 10.0f),
                        juce::Justification::centred, false);
        }
        else
        {
            // The same 60 dB range turned upright, with 0 dB at y = 22 and -60 dB at H - 22. At a
            // height of 244, -12 dB falls at 222 - 160 = 62.
            const float y = ((float)H - 22.0f) - ((float)db + 60.0f) / 60.0f * ((float)H - 44.0f);
            g.setColour (lineColour);
            g.fillRect (12.0f, y - 0.5f, std::max (0.0f, (float)W - 48.0f), 1.0f);
            g.setColour (palette::dimText);
            g.drawText (juce::String (db), juce::Rectangle<float> ((float)W - 34.0f, y - 5.0f, 22.0f, 10.0f),
                        juce::Justification::centredRight, false);
        }
    }

    // These come last so that they cover the grid lines and labels as well as the backdrop.
    vantor4::glass::paintVignette (g, area, 0.12f);
    vantor4::glass::paintGrain (g, area, 0.008f);
}
} // namespace fennock
