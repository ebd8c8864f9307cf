/*
 * Draws the screen from back to front: backdrop, grid and trace, readouts, flash, station panel,
 * and the card on top. Geometry comes from layoutScreen, points from the trace ring and live
 * values from the feed. Painting also leaves state behind for other methods: it advances
 * centreNote, records paintedTrace and paintedSeconds for repaintTrace, and sets cardArea for
 * mouseUp. The grid and the trace share one mid and pitch, which keeps the lines and the notes
 * aligned.
 */
#include "products/daskel/ui/DevicePixels.h"
#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ScreenTexts.h"
#include "products/daskel/ui/ScreenView.h"
#include "products/daskel/ui/StageTable.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"

#include <algorithm>
#include <cmath>

// The screen's painting: backdrop, grid and axis, the trace, readouts, the
// flash, the station panel and the reference card.

namespace daskel::hw
{
namespace
{
const juce::Colour screenNoteInk{ 0xfff2f5f8 };
const juce::Colour screenCentsInk{ 0xff79818c };
const juce::Colour screenReasonInk{ 0xffa2b3bd };
const juce::Colour screenCardDot{ 0xffd97e45 };

juce::Font screenFont (float height, float kerning, bool bold)
{
    return vantor4::glass::makeKernedFont (height, kerning, bold);
}
} // namespace

void ScreenView::paint (juce::Graphics& g)
{
    ++paints;
    const float W = (float)getWidth(), H = (float)getHeight();

    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto format = opaquePictureFormat (g);
    if (!backdrop.isValid() || !juce::approximatelyEqual (backdropScale, scale) ||
        backdrop.getWidth() != (int)(W * scale) || backdrop.getFormat() != format)
    {
        // Made in physical pixels, so 800 x 400 at a scale of 1.5 becomes 1200 x 600, and never
        // smaller than 1 x 1. The pixels are not cleared first because the gradient fills the
        // whole picture.
        backdrop = juce::Image (format, std::max (1, (int)std::ceil (W * scale)),
                                std::max (1, (int)std::ceil (H * scale)), false);
        juce::Graphics bg (backdrop);
        bg.setGradientFill (juce::ColourGradient (juce::Colour (0xff070a10), 0.0f, 0.0f, juce::Colour (0xff05070c),
                                                  0.0f, (float)backdrop.getHeight(), false));
        vantor4::glass::fillLinearRect (bg, backdrop.getBounds().toFloat());
        backdropScale = scale;
    }
    drawKeptImage (g, backdrop, backdropScale, true);

    const auto traceColour = traceColourFor (colours::paper);

    // The centre moves before anything is placed, so the band, the grid names and the lines of
    // this paint agree on it.
    centreNote = centreAfterPaint();
    // Sixteen note steps fill the plot's height, eight on either side of the middle. traceBand
    // works out the same scale and has to change along with this.
    const float pitch = plotArea.getHeight() / 16.0f;
    const float mid = plotArea.getY() + plotArea.getHeight() / 2.0f;

    // A repaint of the readouts alone leaves the plot's paths unbuilt.
    if (g.clipRegionIntersects (plotArea.expanded (20.0f, 16.0f).getSmallestIntegerContainer()))
    {
        paintGridAndAxis (g, mid, pitch);
        // The trace's lines are built only when the paint reaches them (not
        // for the readouts alone).
        if (const auto band = traceBand (centreNote); !band.isEmpty() && g.clipRegionIntersects (band))
        {
            paintTrace (g, mid, pitch, traceColour);
            // Joined, not replaced: several paints can come before the next repaintTrace, which
            // must erase what each of them drew.
            paintedTrace = paintedTrace.getUnion (band);
        }
    }
    paintReadouts (g);

    if (flashText.isNotEmpty())
    {
        g.setColour (screenNoteInk);
        g.setFont (screenFont (10.0f, 0.1f, true));
        g.drawText (flashText, juce::Rectangle<float> (20.0f, plotArea.getBottom() - 16.0f, 240.0f, 14.0f),
                    juce::Justification::centredLeft, false);
    }

    paintStationPanel (g);
    juce::ignoreUnused (H);
    paintCard (g, traceColour);
}

// Draws 17 lines at fixed heights and names them from the rounded centre: at 57.4 they stand for
// notes 49 to 65. The time labels below count back from the right edge, where the newest point
// lies.
void ScreenView::paintGridAndAxis (juce::Graphics& g, float mid, float pitch)
{
    const auto plot = plotArea;
    const int nc = (int)std::round (centreNote);
    const juce::Rectangle<float> readoutBox ((float)getWidth() - 216.0f, 8.0f, 202.0f, 21.0f);
    const auto labelFont = screenFont (7.5f, 0.05f, true);
    g.setFont (labelFont);
    for (int i = -8; i <= 8; ++i)
    {
        const int n = nc + i;
        // The second modulo brings negative notes into 0 to 11 as well, so -5 gives 7. Multiples
        // of 12 are the Cs, drawn stronger.
        const bool isC = ((n % 12) + 12) % 12 == 0;
        const float y = mid - (float)i * pitch;
        g.setColour (colours::hatch.withAlpha (isC ? 0.55f : 0.28f));
        g.fillRect (plot.getX(), y, plot.getWidth(), 1.0f);
        // A label is 10 px high, so when lines are closer than 11 px only those an even number of
        // steps from the middle are named.
        if (pitch >= 11.0f || i % 2 == 0)
        {
            const juce::Rectangle<float> box (plot.getX() + 5.0f, y - 5.0f, 26.0f, 10.0f);
            // Skips only the name, which would run into the GR and loudness texts; the line itself
            // is already drawn.
            if (box.intersects (readoutBox))
                continue;
            g.setColour (isC ? colours::labelLit.withAlpha (0.9f) : colours::caption.withAlpha (0.7f));
            g.drawText (noteNameText (n), box, juce::Justification::centredLeft, false);
        }
    }

    g.setColour (colours::caption.withAlpha (0.75f));
    const float seconds = traceSeconds (daskel::ui::TraceFeed::load (feed.pointsPerSecond));
    // Kept so that repaintTrace can notice a changed time axis and repaint the whole plot.
    paintedSeconds = seconds;
    for (int j = 0; j <= (int)seconds; ++j)
    {
        // With 6 seconds over 480 px a second is 80 px, so "-2s" stands 160 px left of the right
        // edge.
        const float x = plot.getRight() - (float)j * plot.getWidth() / seconds;
        if (x < plot.getX())
            break;
        g.drawText ("-" + juce::String (j) + "s",
                    juce::Rectangle<float> (x - 14.0f, plot.getBottom() + 3.0f, 28.0f, 10.0f),
                    juce::Justification::centred, false);
    }
}

// Turns the ring into paths in one pass and strokes them, then makes a second pass for the de-ess
// marks so that they lie over the lines. Needs more than one point because x divides by count - 1;
// traceBand's minimum provides that.
void ScreenView::paintTrace (juce::Graphics& g, float mid, float pitch, juce::Colour traceColour)
{
    const auto plot = plotArea;
    rawPath.clear();
    correctedPath.clear();
    doublerUpper.clear();
    doublerLower.clear();
    const int count = trace.size();
    bool open = false, doublerOpen = false;
    const auto clampY = [&plot] (float y) { return juce::jlimit (plot.getY(), plot.getBottom(), y); };
    for (int j = 0; j < count; ++j)
    {
        // Age 0 is the newest point, so counting down from count - 1 runs from the oldest at the
        // left edge to the newest at the right.
        const auto& p = trace.point (count - 1 - j);
        const float x = plot.getX() + (float)j * plot.getWidth() / (float)(count - 1);
        if (p.voiced == 0 || !(p.pitchNote > 0.0f))
        {
            // Ends both lines, so the next voiced point starts a new piece and no stroke bridges
            // the unvoiced gap.
            open = doublerOpen = false;
            continue;
        }
        // With mid 132, 10 px per note and the centre at 57, note 60 lies at y 102. Notes outside
        // the plot run along its edge.
        const float rawY = clampY (mid - (p.pitchNote - centreNote) * pitch);
        const float corrected = clampY (mid - (p.correctedNote - centreNote) * pitch);
        if (open)
        {
            rawPath.lineTo (x, rawY);
            correctedPath.lineTo (x, corrected);
        }
        else
        {
            rawPath.startNewSubPath (x, rawY);
            correctedPath.startNewSubPath (x, corrected);
            open = true;
        }
        if (p.doublerOn != 0)
        {
            // The doubler's pair runs 6 px above and below the corrected line and has its own open
            // flag, so it can break while the main lines go on.
            if (doublerOpen)
            {
                doublerUpper.lineTo (x, corrected - 6.0f);
                doublerLower.lineTo (x, corrected + 6.0f);
            }
            else
            {
                doublerUpper.startNewSubPath (x, corrected - 6.0f);
                doublerLower.startNewSubPath (x, corrected + 6.0f);
                doublerOpen = true;
            }
        }
        else
        {
            doublerOpen = false;
        }
    }

    if (!g.getClipBounds().isEmpty())
    {
        // Gain reduction dims the glow: 0 dB gives 1, -6 dB gives 0.75, and from -15.6 dB down it
        // stays at 0.35, before glowLevel scales it.
        const float glow =
            juce::jlimit (0.35f, 1.0f, daskel::ui::TraceFeed::load (feed.compressionDb) / 24.0f + 1.0f) * glowLevel;
        if (!rawPath.isEmpty())
        {
            g.setColour (colours::labelLit.withAlpha (0.55f));
            g.strokePath (rawPath, juce::PathStrokeType (1.1f));
        }
        if (!correctedPath.isEmpty())
        {
            if (glow > 0.0f)
            {
                g.setColour (traceColour.withAlpha (0.11f * glow));
                // The strokes go from wide to narrow so that the bright core ends on top. This
                // width is the 8 px that traceBand's reach is built on; a wider glow needs a
                // larger reach there, or old edges stay on screen.
                g.strokePath (correctedPath, juce::PathStrokeType (8.0f));
                g.setColour (traceColour.withAlpha (0.24f * glow));
                g.strokePath (correctedPath, juce::PathStrokeType (3.6f));
            }
            g.setColour (colours::paper.withAlpha ((juce::uint8)245));
            g.strokePath (correctedPath, juce::PathStrokeType (1.7f));
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)204));
            g.strokePath (correctedPath, juce::PathStrokeType (0.6f));
        }
        if (!doublerUpper.isEmpty())
        {
            g.setColour (colours::stageAccent (5).withAlpha (0.5f));
            g.strokePath (doublerUpper, juce::PathStrokeType (1.0f));
            g.strokePath (doublerLower, juce::PathStrokeType (1.0f));
        }
    }

    // De-ess marks over the voiced points that were de-essed 2 dB or more.
    const auto shape = colours::stageAccent (2);
    const auto tick = shape.withSaturation (0.15f).withBrightness (std::min (1.0f, shape.getBrightness() * 1.3f));
    for (int j = 0; j < count; ++j)
    {
        const auto& p = trace.point (count - 1 - j);
        // Reduction is negative, so -3 dB gets a mark and -1.5 dB none.
        if (p.voiced == 0 || p.deEssDb > -2.0f)
            continue;
        const float x = plot.getX() + (float)j * plot.getWidth() / (float)(count - 1);
        const float corrected = clampY (mid - (p.correctedNote - centreNote) * pitch);
        // Sits 9 px above the corrected line, but at least 3 px below the plot's top, so that the
        // 6 px tick does not cross it.
        const float y = std::max (corrected - 9.0f, plot.getY() + 3.0f);
        g.setColour (shape.withAlpha (0.35f));
        g.fillEllipse (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
        g.setColour (tick);
        g.fillRect (x - 0.5f, y - 3.0f, 1.0f, 6.0f);
    }
}

// Reads the feed afresh instead of using the values readoutsMoved stored, so a paint made for
// another reason also prints current numbers.
void ScreenView::paintReadouts (juce::Graphics& g)
{
    using Feed = daskel::ui::TraceFeed;
    const bool voiced = feed.voiced.load (std::memory_order_relaxed) != 0;
    const auto note = pitchNoteText (voiced, Feed::load (feed.pitchHz));
    const auto cents = centsText (voiced, Feed::load (feed.correctionCents));

    const auto noteFont = vantor4::glass::makeFont (52.0f, false);
    const auto centsFont = screenFont (12.0f, 0.1f, true);
    const float noteWidth = noteFont.getStringWidthFloat (note);
    const float centsWidth = centsFont.getStringWidthFloat (cents);
    // Centres the note, a 5 px gap and the cents as one block between x 20 and 220: widths of 60
    // and 45 make 110 and start at 65.
    const float x0 = (200.0f - (noteWidth + 5.0f + centsWidth)) * 0.5f + 20.0f;
    // Puts the middle of the note's line at y 28. The cents use the same baseline, so the two
    // sizes stand on one line.
    const float baseline = std::round (28.0f + noteFont.getAscent() - noteFont.getHeight() / 2.0f);
    g.setColour (screenNoteInk);
    g.setFont (noteFont);
    g.drawSingleLineText (note, (int)std::round (x0), (int)baseline);
    g.setColour (screenCentsInk);
    g.setFont (centsFont);
    g.drawSingleLineText (cents, (int)std::round (x0 + noteWidth + 5.0f), (int)baseline);

    const float W = (float)getWidth();
    g.setColour (colours::readout);
    g.setFont (screenFont (9.5f, 0.1f, true));
    // Right-aligned in fixed boxes, so a change in the number of digits moves neither the right
    // edge nor the loudness text beside it.
    g.drawText (compressionText (Feed::load (feed.compressionDb)),
                juce::Rectangle<float> (W - 216.0f, 12.0f, 96.0f, 13.0f), juce::Justification::centredRight, false);
    g.drawText (loudnessText (Feed::load (feed.loudnessLufs)),
                juce::Rectangle<float> (W - 114.0f, 12.0f, 100.0f, 13.0f), juce::Justification::centredRight, false);
}

void ScreenView::paintStationPanel (juce::Graphics& g)
{
    // Nothing is drawn for a closed or nearly flat deck. Otherwise the alphas below follow the
    // reveal, so the panel fades in while it grows.
    if (reveal <= 0.01f || deckArea.getHeight() <= 4.0f)
        return;
    const auto d = deckArea;
    g.setColour (juce::Colour (0xff0e1015).withAlpha (reveal));
    g.fillRoundedRectangle (d, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f * reveal));
    g.fillRect (d.getX() + 8.0f, d.getY(), d.getWidth() - 16.0f, 1.0f);
    g.setColour (colours::caption.withAlpha (reveal));
    g.setFont (screenFont (cellTextHeight, 0.1f, true));
    // The index relies on showStage, which clamps shownStage to 0 to 7.
    g.drawText (juce::String (stageTable[(size_t)shownStage].name) + "  STATION",
                juce::Rectangle<float> (d.getX() + 12.0f, d.getY() + 4.0f, std::max (0.0f, d.getWidth() - 24.0f),
                                        std::max (0.0f, d.getHeight() - 8.0f)),
                juce::Justification::topLeft, false);
}

// Draws nothing, the small closed tag or the open card, and sets cardArea to match, since mouseUp
// tests clicks against it. Without a card the area is emptied, so no old rectangle lingers.
void ScreenView::paintCard (juce::Graphics& g, juce::Colour traceColour)
{
    if (!cardShown)
    {
        cardArea = {};
        return;
    }
    const float W = (float)getWidth();
    // While the scope is open the card is aligned to the plot's right edge instead of the
    // screen's, which keeps it clear of the scope.
    const bool beside = reveal > 0.01f;
    if (!cardExpanded)
    {
        cardArea = { beside ? plotArea.getRight() - 78.0f : W - 96.0f, 34.0f, 78.0f, 18.0f };
        const auto a = cardArea;
        g.setColour (juce::Colour (0xe0111318));
        g.fillRoundedRectangle (a, 9.0f);
        g.setColour (screenCardDot.withAlpha ((juce::uint8)230));
        g.fillEllipse (a.getX() + 7.0f, a.getY() + a.getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
        g.setColour (colours::caption);
        g.setFont (screenFont (8.0f, 0.14f, true));
        g.drawText (cardIsPresetTarget ? "TARGET" : "REF", a.withTrimmedLeft (18.0f), juce::Justification::centredLeft,
                    false);
        return;
    }

    const float w = beside ? std::min (400.0f, plotArea.getWidth() - 16.0f) : 400.0f;
    // Each reason gets 26 px, so three make a card 178 high. Of the fixed 100 px, the title and
    // the curve with their gaps use 85; the rest is space at the bottom.
    const float h = 26.0f * (float)reasoning.size() + 100.0f;
    cardArea = { beside ? plotArea.getRight() - w : W - 424.0f, 34.0f, w, h };
    const auto a = cardArea;
    g.setColour (juce::Colour (0xf0101318));
    g.fillRoundedRectangle (a, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)20));
    g.fillRect (a.getX() + 6.0f, a.getY(), a.getWidth() - 12.0f, 1.0f);

    const auto* profile = providers.targetProfile ? providers.targetProfile() : nullptr;
    g.setColour (colours::caption);
    g.setFont (screenFont (8.5f, 0.16f, true));
    const float titleHeight = std::min (13.0f, std::max (0.0f, a.getHeight() - 18.0f));
    g.drawText (
        referenceTitleText (cardIsPresetTarget, profile),
        juce::Rectangle<float> (a.getX() + 14.0f, a.getY() + 9.0f, std::max (0.0f, a.getWidth() - 28.0f), titleHeight),
        juce::Justification::centredLeft, false);

    float top = a.getY() + 9.0f + titleHeight;
    const float innerX = a.getX() + 14.0f, innerW = std::max (0.0f, a.getWidth() - 28.0f);
    // Without a profile the curve is left out and the reasons move up directly below the title.
    if (profile != nullptr)
    {
        top += 5.0f;
        const float rest = std::max (0.0f, a.getBottom() - top);
        const juce::Rectangle<float> box (innerX, top, innerW, std::max (0.0f, std::min (rest, 58.0f) - 10.0f));
        g.setColour (juce::Colour (0xff0a0c10));
        g.fillRoundedRectangle (box, 3.0f);
        const auto& bands = profile->tonalDb;
        // Both results are dereferenced and x divides by size - 1, so the profile must hold at
        // least two bands.
        const auto [lo, hi] = std::minmax_element (bands.begin(), bands.end());
        // The range is at least 6 dB, so a nearly flat profile looks flat: a spread of 2 dB uses a
        // third of the height instead of all of it.
        const float low = *lo, span = std::max (6.0f, *hi - *lo);
        juce::Path curve;
        for (size_t i = 0; i < bands.size(); ++i)
        {
            const float x = box.getX() + 4.0f + (box.getWidth() - 8.0f) * (float)i / (float)(bands.size() - 1);
            // In a box 48 high, 40 px remain inside the margins; with a span of 12 dB, a band 3 dB
            // above the lowest lies 10 px higher.
            const float y = box.getBottom() - 4.0f - (box.getHeight() - 8.0f) * (bands[i] - low) / span;
            if (i == 0)
                curve.startNewSubPath (x, y);
            else
                curve.lineTo (x, y);
        }
        g.setColour (traceColour.withAlpha ((juce::uint8)76));
        g.strokePath (curve, juce::PathStrokeType (3.0f));
        g.setColour (screenCardDot.withAlpha ((juce::uint8)230));
        g.strokePath (curve, juce::PathStrokeType (1.2f));
        g.setColour (colours::caption);
        g.setFont (screenFont (7.0f, 0.06f, true));
        const auto labels = box.reduced (5.0f, 2.0f);
        g.drawText ("60 HZ", labels, juce::Justification::bottomLeft, false);
        g.drawText ("16 KHZ", labels, juce::Justification::bottomRight, false);
        top = box.getBottom() + 10.0f;
    }

    g.setColour (screenReasonInk);
    g.setFont (vantor4::glass::makeFont (10.0f, false));
    for (const auto& line : reasoning)
    {
        // The last row shrinks to what is left of the card, and the loop ends once nothing is
        // left, so no reason is drawn below the card's edge.
        const float rowHeight = std::min (26.0f, std::max (0.0f, a.getBottom() - top));
        if (rowHeight <= 0.0f)
            break;
        g.drawFittedText (line, juce::Rectangle<float> (innerX, top, innerW, rowHeight).toNearestInt(),
                          juce::Justification::centredLeft, 2, 0.9f);
        top += rowHeight;
    }
}
} // namespace daskel::hw
