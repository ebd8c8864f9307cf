/*
 * Eases the displayed levels toward the measured ones, asks for a repaint of just the strip that
 * moved, and paints two bars, a hold line and a readout. On a shown frame, advance compares the
 * display levels with those last painted, repaints the span between them, and then records the new
 * ones as painted. Hidden frames leave that record alone and freeze a copy of the levels for paint
 * to use. Paint keeps its outline, gradient tables and corner runs from one call to the next, so
 * whatever shapes them has to be compared before they are reused.
 */
#include "shared/ui/FlatMeter.h"
#include "shared/ui/FlatMeterFills.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

namespace vantor4::glass
{

FlatMeter::FlatMeter (juce::String meterLabel) : label (meterLabel)
{
    setTitle (label + " level meter");
    setDescription ("Peak and RMS level in dB");
}

void FlatMeter::setAccent (juce::Colour c)
{
    const auto base = palette::meter;
    float h0 = 0, s0 = 0, b0 = 0, h1 = 0, s1 = 0, b1 = 0;
    base.getHSB (h0, s0, b0);
    c.getHSB (h1, s1, b1);

    // The shorter way around the colour wheel, in (-0.5, 0.5].
    float dh = h1 - h0;
    dh -= std::floor (dh);
    if (dh > 0.5f)
        dh -= 1.0f;

    // From hue 0.9 toward 0.1, dh is 0.2 and the result 0.95; the next line wraps a sum that
    // leaves the wheel back into [0, 1).
    float hue = h0 + 0.25f * dh;
    hue -= std::floor (hue);

    const auto tinted =
        juce::Colour::fromHSV (hue, s0 + 0.25f * (s1 - s0), b0 + 0.25f * (b1 - b0), base.getFloatAlpha());
    // The accented flag is tested too, so a first accent that gives the default colour still turns
    // on the scale lines and outline in paint.
    if (accented && tinted == meterColour)
        return;
    meterColour = tinted;
    accented = true;
    repaint();
}

bool FlatMeter::advance()
{
    return advance (true);
}

bool FlatMeter::advance (bool show)
{
    // Copied before the first hidden step changes the levels; levelsHeld then stops later hidden
    // frames from overwriting the copy with levels that were not shown.
    if (!show && !levelsHeld)
    {
        held = { displayPeakDb, displayRmsDb, holdDb };
        levelsHeld = true;
    }
    // Rises are faster than falls: from -60 toward -10 one call reaches -17.5, while from -10
    // toward -60 it reaches only -22. The shares are per call, so the speed follows the call rate.
    displayPeakDb += (peakDb - displayPeakDb) * (peakDb > displayPeakDb ? 0.85f : 0.24f);
    displayRmsDb += (rmsDb - displayRmsDb) * (rmsDb > displayRmsDb ? 0.5f : 0.14f);

    // Reaching or passing the hold restarts its 24-call wait; after that it drops 0.7 dB a call
    // and stops at the displayed peak.
    if (holdDb <= displayPeakDb)
    {
        holdDb = displayPeakDb;
        holdTicks = 24;
    }
    else if (holdTicks > 0)
    {
        --holdTicks;
    }
    else
    {
        holdDb = juce::jmax (holdDb - 0.7f, displayPeakDb);
    }

    // The comparison is with the painted levels, not the previous call's, so a drift too small to
    // show in one call adds up until it is repainted.
    const auto moved = [] (float a, float b) { return std::abs (a - b) > 0.02f; };
    const bool changed =
        moved (displayPeakDb, paintedPeakDb) || moved (displayRmsDb, paintedRmsDb) || moved (holdDb, paintedHoldDb);
    if (!show)
        return changed || (holdTicks > 0 && moved (holdDb, displayPeakDb));
    levelsHeld = false;
    if (changed)
    {
        // This has to run before the painted levels are replaced below, because it spans from the
        // old positions to the new ones.
        repaintMoved();
        paintedPeakDb = displayPeakDb;
        paintedRmsDb = displayRmsDb;
        paintedHoldDb = holdDb;
        return true;
    }
    return holdTicks > 0 && moved (holdDb, displayPeakDb); // a held peak about to fall
}

FlatMeter::Rows FlatMeter::rows() const
{
    const float H = (float)getHeight();
    Rows r;
    // Label and readout take their height first and the bars get the rest: a height of 100 gives
    // 16, 14 and 62, with the bars starting at 20. A very low meter ends with bars of height 0.
    r.label = juce::jmin (H, 16.0f);
    r.readout = juce::jmin (H - r.label, 14.0f);
    r.barsTop = r.label + 4.0f;
    r.barsHeight = juce::jmax (0.0f, H - r.label - r.readout - 8.0f);
    return r;
}

void FlatMeter::repaintMoved()
{
    bool newText = false;
    if (holdDb != paintedHoldTextDb)
    {
        auto text = holdText (holdDb);
        // The strings are compared, not the levels: a move from -12.31 to -12.34 still reads -12.3
        // and leaves the readout alone.
        newText = text != paintedHoldText;
        paintedHoldText = std::move (text);
        paintedHoldTextDb = holdDb;
    }
    if (paintedPeakDb > 1e8f) // nothing painted from these levels yet
    {
        repaint();
        return;
    }

    // The rows between the old and the new bar tops and hold line, with the
    // bars' rounded tops and the line's width; a bar too short for its
    // corners reshapes down to the bottom.
    const auto r = rows();
    const float bottom = r.barsTop + r.barsHeight;
    const auto yOf = [&] (float db) { return bottom - norm (db) * r.barsHeight; };
    // Both start at the opposite end of the bars, so the first level in the loop replaces them; y
    // grows downward.
    float top = bottom, low = r.barsTop;
    for (float db : { paintedPeakDb, displayPeakDb, paintedRmsDb, displayRmsDb, paintedHoldDb, holdDb })
    {
        top = juce::jmin (top, yOf (db));
        low = juce::jmax (low, yOf (db));
    }
    if (bottom - low < 8.0f)
        low = bottom;
    repaint (juce::Rectangle<float>::leftTopRightBottom (0.0f, top - 4.0f, (float)getWidth(), low + 4.0f)
                 .getSmallestIntegerContainer());
    if (newText)
        repaint (juce::Rectangle<float> (0.0f, (float)getHeight() - r.readout, (float)getWidth(), r.readout)
                     .getSmallestIntegerContainer());
}

juce::String FlatMeter::holdText (float db)
{
    return db <= -90.0f ? juce::String ("-inf") : juce::String (db, 1);
}

float FlatMeter::norm (float db) const
{
    // Levels outside the range are clamped first, so the result stays in 0 to 1: with -60 to 6,
    // -12 gives 48/66, about 0.73. maxDb must be above minDb.
    return (juce::jlimit (minDb, maxDb, db) - minDb) / (maxDb - minDb);
}

void FlatMeter::fillOutline (juce::Graphics& g)
{
    // As SavedStateBase::fillPath, from the runs of a table kept over the
    // meter's whole rows: a table built over the clip's bounds holds the same
    // rows where its columns are the meter's (points past the sides clamp
    // alike), and the clip's rectangles then cut it at whole pixels.
    auto* state = keepOutlineTable ? softwareRendererState (g.getInternalContext(), true) : nullptr;
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    // The region test has to stay first, since state may be null and the tests after it read
    // through the pointer.
    if (region == nullptr || !state->transform.isOnlyTranslated || state->fillType.isGradient() ||
        state->fillType.isTiledImage() || (format != juce::Image::ARGB && format != juce::Image::RGB) ||
        outlineStroke.isEmpty())
    {
        g.fillPath (outlineStroke);
        return;
    }
    const auto device = getLocalBounds() + state->transform.offset;
    const auto clip = region->clip.getBounds();
    if (clip.isEmpty())
        return;
    if (clip.getX() != device.getX() || clip.getRight() != device.getRight() || clip.getY() < device.getY() ||
        clip.getBottom() > device.getBottom())
    {
        g.fillPath (outlineStroke);
        return;
    }
    // Empty runs are the sign that paint has built a new stroke; a changed device area means the
    // meter has moved or been resized. Either one makes the kept runs stale.
    if (outlineTableArea != device || outlineRuns.empty())
    {
        const auto transform = state->transform.getTransformWith ({});
        meterfills::recordRuns (juce::EdgeTable (device, outlineStroke, transform), outlineRuns);
        outlineTableArea = device;
        outlineTableBounds = outlineStroke.getBoundsTransformed (transform).getSmallestIntegerContainer();
    }
    if (!outlineTableBounds.intersects (clip))
        return;

    meterfills::fillRuns (outlineRuns, *state, *region);
}

void FlatMeter::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const auto [peak, rms, hold] = levelsHeld ? held : Levels{ displayPeakDb, displayRmsDb, holdDb };

    const auto r = rows();
    // Text only where the clip reaches (a font's height around its box):
    // laying out clipped glyphs costs as much as drawing them.
    const auto text = [&g] (const juce::String& s, juce::Rectangle<float> box, const juce::Font& font)
    {
        if (!g.clipRegionIntersects (box.expanded (font.getHeight()).getSmallestIntegerContainer()))
            return;
        g.setFont (font);
        g.drawText (s, box, juce::Justification::centred, true);
    };
    const float labelRow = r.label;
    g.setColour (palette::textMuted);
    text (label, juce::Rectangle<float> (2.0f, 0.0f, W - 4.0f, labelRow), makeKernedFont (9.5f, 0.12f, true));

    const float readoutRow = r.readout;
    g.setColour (palette::line);
    const auto readout = juce::Rectangle<float> (2.0f, H - readoutRow, W - 4.0f, readoutRow);
    // Tested here as well as inside text, because the arguments are evaluated before that call and
    // would format a hold level nobody sees.
    if (g.clipRegionIntersects (readout.expanded (10.0f).getSmallestIntegerContainer()))
        text (hold == paintedHoldTextDb ? paintedHoldText : holdText (hold), readout, makeFont (10.0f, false));

    const float barsTop = r.barsTop;
    const float barsHeight = r.barsHeight;
    const float bottom = barsTop + barsHeight;
    // The two widths and the gap add up to v: a width of 44 gives v 40, a peak bar of 21.7, a gap
    // of 3 and an RMS bar of 15.3.
    const float v = juce::jmax (0.0f, W - 4.0f);
    const float p = juce::jmin (v, 0.58f * v - 1.5f);
    const float gap = juce::jmin (v - p, 3.0f);
    const float rmsX = p + 2.0f + gap;
    const float rmsW = v - p - gap;

    const auto drawBar = [&] (float x, float width, float level, juce::uint8 topAlpha, juce::uint8 bottomAlpha,
                              GradientTable& kept, KeptCorners (&corners)[2][2])
    {
        g.setColour (juce::Colour (0xff10141a));
        barsFilledDirectly += meterfills::fillRoundedBar (g, { x, barsTop, width, barsHeight }, 2.5f, fillBarsDirectly, kept,
                                              keepHoldAndCorners ? corners[0] : nullptr, &filledFromRuns)
                                  ? 1
                                  : 0;

        const float y = bottom - norm (level) * barsHeight;
        if (bottom - y <= 1.0f)
            return;

        // The gradient spans the full bar, not just the lit part, so a given height keeps its
        // colour as the level moves. It also stays equal between paints, which lets the kept
        // lookup table be reused.
        g.setGradientFill (juce::ColourGradient (meterColour.withAlpha (topAlpha), 0.0f, barsTop,
                                                 palette::meterDeep.withAlpha (bottomAlpha), 0.0f, bottom, false));
        barsFilledDirectly += meterfills::fillRoundedBar (g, { x + 1.0f, y, width - 2.0f, bottom - y }, 2.0f, fillBarsDirectly,
                                              kept, keepHoldAndCorners ? corners[1] : nullptr, &filledFromRuns)
                                  ? 1
                                  : 0;
    };

    drawBar (2.0f, p, peak, 255, 255, peakGradient, peakCorners);
    drawBar (rmsX, rmsW, rms, 140, 166, rmsGradient, rmsCorners);

    const float barsWidth = rmsX + rmsW - 2.0f;
    if (accented)
    {
        g.setColour (juce::Colour (0xff1a1e25));
        for (float db : { -12.0f, -24.0f, -48.0f })
        {
            const float y = bottom - norm (db) * barsHeight;
            g.fillRect (2.0f, y - 0.5f, barsWidth, 1.0f);
        }

        // The outline's stroke as strokePath builds it, kept while its
        // rectangle and the display's scale stay.
        const juce::Rectangle<float> frame (0.5f, barsTop - 1.0f, barsWidth + 3.0f, barsHeight + 2.0f);
        const float accuracy = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The scale is part of the key because it sets how finely the stroke's curves are
        // flattened.
        if (frame != outlineArea || accuracy != outlineAccuracy)
        {
            juce::Path outline;
            outline.addRoundedRectangle (frame, 3.5f);
            juce::PathStrokeType (1.0f).createStrokedPath (outlineStroke, outline, {}, accuracy);
            outlineArea = frame;
            outlineAccuracy = accuracy;
            // Without this, fillOutline would replay the old stroke's runs whenever the scale
            // changed but the device area did not.
            outlineRuns.clear();
        }
        g.setColour (palette::rim.withAlpha ((juce::uint8)178));
        fillOutline (g);
    }

    // Drawn last, so the hold line stays visible over the bars, scale lines and outline.
    const float yHold = bottom - norm (hold) * barsHeight;
    g.setColour (palette::meterLight.withAlpha ((juce::uint8)242));
    filledFromRuns += meterfills::fillLevelLine (g, 2.0f, rmsX + rmsW, yHold, 1.6f, keepHoldAndCorners) ? 1 : 0;
}
} // namespace vantor4::glass
