/*
 * Draws a small instrument for the selected stage from values sampled once a frame. sampleFeed
 * picks one or two values for the stage and push writes them into two rings, asking for a repaint
 * once enough change has built up. paint then draws the title, the readout, the plot and the
 * caption from the rings, the parameter cells and, for SHAPE, the feed itself. The meaning of a
 * ring's values depends on kind, so setStation clears both rings whenever it is called.
 */
#include "products/daskel/ui/StationScope.h"

#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "products/daskel/ui/StageTable.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
namespace
{
// These values index both scopeCellIds and the cells array, so all three must keep the same order
// and length. The constructor loops over cells.size(), which is set in the header.
enum Cell
{
    dblVoices,
    dblWidth,
    satType,
    satDrive,
    revDecay,
    revPreDelay,
    riderRange
};
const char* const scopeCellIds[] = { "dblVoices", "dblWidth",    "satType",   "satDrive",
                                     "revDecay",  "revPreDelay", "riderRange" };

// The 0.001 floor keeps log10 away from zero and makes silence read -60 dB. A level of 0.5 gives
// about -6.0.
float levelDb (float level)
{
    return std::max (20.0f * std::log10 (std::max (level, 0.001f)), -100.0f);
}

// Going through int also drops a minus zero: -0.4 becomes "0".
juce::String roundedText (float v)
{
    return juce::String ((int)std::round (v)); // halves away from zero
}

juce::Font scopeFont (float height, float kerning)
{
    auto font = vantor4::glass::makeFont (height, true);
    font.setExtraKerningFactor (kerning);
    return font;
}

// A NaN would otherwise stay in the ring for 220 samples and pass through the clamp in tracePath
// into the path's coordinates.
float finiteOr0 (float v)
{
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

// The number is turned into text first, because -0.04 becomes a minus zero only when it is rounded
// to one decimal.
juce::String oneDecimalText (float value)
{
    return withoutNegativeZero (juce::String (value, 1));
}

StationScope::StationScope (juce::AudioProcessorValueTreeState& t, daskel::ui::TraceFeed& f) : tree (t), feed (f)
{
    // The pointers are looked up once and belong to the tree, which must therefore outlive this
    // component. An unknown ID gives null, and cell() then returns its fallback.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = tree.getRawParameterValue (scopeCellIds[i]);
    setInterceptsMouseClicks (false, false);
    // The text holds a dash outside ASCII, so it must be read explicitly as UTF-8.
    setTooltip (juce::String (juce::CharPointer_UTF8 (
        "STATION SCOPE \xe2\x80\x94 the selected stage's own instrument: measured gain change, correction, wet "
        "level and rider path; COLOR and DOUBLE draw their settings, lit while the voice plays")));
}

float StationScope::cell (int index, float fallback) const
{
    const auto* c = cells[(size_t)index];
    return c != nullptr ? c->load() : fallback;
}

// Until the next push the readouts see zeros, and needsPrime makes that push overwrite both rings
// completely.
void StationScope::setStation (int station)
{
    kind = juce::jlimit (0, 7, station);
    traceA.fill (0.0f);
    traceB.fill (0.0f);
    writeIndex = 0;
    needsPrime = true;
    repaint();
}

bool StationScope::sampleFeed()
{
    using F = daskel::ui::TraceFeed;
    // b stays 0 except for stages 2 and 3, so for the others it adds nothing to the change that
    // push measures.
    float a = 0.0f, b = 0.0f;
    switch (kind)
    {
    case 0:
        // Shows the lower of the two gains in dB: gains of 0.5 and 0.25 give about -12.0. The
        // 0.001 floor stops the reading at -60.
        a = std::max (20.0f *
                          std::log10 (std::max (std::min (F::load (feed.gateGain), F::load (feed.breathGain)), 0.001f)),
                      -100.0f);
        break;
    case 1:
        // Without a voiced signal the trace returns to the centre line instead of holding the last
        // correction.
        a = feed.voiced.load (std::memory_order_relaxed) != 0 ? F::load (feed.correctionCents) : 0.0f;
        break;
    case 2:
        a = F::load (feed.deHarshDb);
        b = F::load (feed.deEssDb);
        break;
    case 3:
        a = F::load (feed.comp1Db);
        b = F::load (feed.comp2Db);
        break;
    case 4:
        a = F::load (feed.saturationHeat);
        break;
    case 5:
        a = F::load (feed.doublerLevel);
        break;
    case 6:
        a = F::load (feed.spaceLevel);
        break;
    default:
        a = F::load (feed.riderGainDb);
        break;
    }
    return push (finiteOr0 (a), finiteOr0 (b));
}

bool StationScope::push (float a, float b)
{
    // The first sample fills both rings, so the trace starts as a flat line at the current value
    // and doesn't jump there from zero.
    if (needsPrime)
    {
        traceA.fill (a);
        traceB.fill (b);
        needsPrime = false;
    }
    traceA[(size_t)writeIndex] = a;
    traceB[(size_t)writeIndex] = b;
    // After this step writeIndex points at the oldest sample. tracePath starts reading there, and
    // newestA and newestB look one place behind it.
    writeIndex = (writeIndex + 1) % ringSize;
    // Change adds up over frames, so a slow drift still gets drawn: at 0.04 a frame and a
    // threshold of 0.15, the fourth sample reaches 0.16 and repaints. Absolute differences are
    // summed, so movement back and forth counts too.
    pendingChange += std::abs (a - lastA) + std::abs (b - lastB);
    lastA = a;
    lastB = b;
    if (pendingChange <= threshold())
        return false;
    pendingChange = 0.0f;
    repaint();
    return true;
}

juce::String StationScope::title() const
{
    return juce::String (stageTable[(size_t)kind].name) + "  SCOPE";
}

juce::String StationScope::readoutText() const
{
    const float a = newestA(), b = newestB();
    switch (kind)
    {
    case 0:
        return oneDecimalText (a) + " DB";
    case 1:
        return roundedText (a) + " CT";
    case 2:
        // Cuts are negative, so the smaller number is the deeper one: -3 and -5 show -5.0.
        return oneDecimalText (std::min (b, a)) + " DB";
    case 3:
        // Gain changes in dB add up: -2 and -3 show -5.0.
        return oneDecimalText (a + b) + " DB";
    case 4:
        return roundedText (juce::jlimit (0.0f, 1.0f, a) * 100.0f) + " %";
    case 7:
        // Values under 0.05 print as 0.0 and so get no plus sign. Negative values bring their own
        // minus.
        return juce::String (a >= 0.05f ? "+" : "") + oneDecimalText (a) + " DB";
    default:
        return oneDecimalText (levelDb (a)) + " DB";
    }
}

juce::String StationScope::captionText() const
{
    using F = daskel::ui::TraceFeed;
    const float a = newestA(), b = newestB();
    switch (kind)
    {
    case 0:
        return "GATE " + oneDecimalText (a) + " DB";
    case 1:
        return roundedText (a) + " CT PULL";
    case 2:
    {
        // Looks for the deepest cut among the six bands and the de-esser, as a positive number:
        // -2, -6 and -4 give 6, printed as -6.0. The values come straight from the feed, so they
        // can be newer than those in the rings.
        float deepest = 0.0f;
        for (size_t i = 0; i < 7; ++i)
            deepest = std::max (deepest, -(i < 6 ? F::load (feed.deHarshBandDb[i]) : F::load (feed.deEssDb)));
        return "CUT " + oneDecimalText (-deepest) + " DB";
    }
    case 3:
        return "FET " + oneDecimalText (a) + "   OPTO " + oneDecimalText (b) + " DB";
    case 4:
    {
        // 0 is TAPE, 1 is TUBE and any other value is PRESENT. Without the parameter the fallback
        // picks TUBE.
        const int type = (int)cell (satType, 1.0f);
        return juce::String (type == 0 ? "TAPE" : (type == 1 ? "TUBE" : "PRESENT")) + " SIGNATURE";
    }
    case 5:
        // paintStation uses the same 0.5 test for the number of dots, so change both together.
        return juce::String (cell (dblVoices, 0.0f) > 0.5f ? 4 : 2) + " VOICES   WET " + oneDecimalText (levelDb (a)) +
               " DB";
    case 6:
        return "WET " + oneDecimalText (levelDb (a)) + " DB   " + juce::String (cell (revDecay, 1.6f), 1) +
               " S   PRE " + juce::String ((int)cell (revPreDelay, 40.0f)) + " MS";
    default:
    {
        // The same floor of 1 sets the scale in paintStation, so change both together.
        const float range = std::max (cell (riderRange, 6.0f), 1.0f);
        return "RIDE " + oneDecimalText (a) + " DB   RANGE " + juce::String ((int)range) + " DB";
    }
    }
}

// Draws a ring from oldest to newest, left to right, with hi at the top edge. On a scale of -24 to
// 0, a value of -6 lies a quarter of the height below the top. hi must differ from lo, as their
// difference is the divisor.
juce::Path StationScope::tracePath (Plot p, const std::array<float, ringSize>& ring, float lo, float hi) const
{
    juce::Path path;
    for (int i = 0; i < ringSize; ++i)
    {
        const float v = juce::jlimit (lo, hi, ring[(size_t)((writeIndex + i) % ringSize)]);
        const float x = p.x + (float)i * p.w / (float)(ringSize - 1);
        const float y = p.y + p.h - (v - lo) * p.h / (hi - lo);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

namespace
{
// Draws n + 1 lines, which divide the height into n equal bands.
void grid (juce::Graphics& g, float x, float y, float w, float h, int n)
{
    g.setColour (colours::hatch.withAlpha ((juce::uint8)0x59));
    for (int i = 0; i <= n; ++i)
        g.fillRect (x, y + (float)i * h / (float)n, w, 1.0f);
}

// Closes a trace down to the bottom edge for filling. This relies on the trace running from x to x
// + w, as tracePath leaves it.
juce::Path areaOf (const juce::Path& trace, float x, float y, float w, float h)
{
    juce::Path area (trace);
    area.lineTo (x + w, y + h);
    area.lineTo (x, y + h);
    area.closeSubPath();
    return area;
}

void stroke (juce::Graphics& g, const juce::Path& path, float width)
{
    if (!path.isEmpty())
        g.strokePath (path, juce::PathStrokeType (width));
}
} // namespace

void StationScope::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const auto accent = colours::stageAccent (kind);

    g.setColour (colours::wellFill.withAlpha ((juce::uint8)0xe6));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    g.setGradientFill (
        juce::ColourGradient (blackAt (0x73), W / 2.0f, 0.0f, juce::Colours::transparentBlack, W / 2.0f, 9.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, W, 10.0f, 4.0f);
    g.setColour (whiteAt (0x0f));
    g.fillRect (4.0f, H - 1.0f, W - 8.0f, 1.0f);
    g.setColour (withAlphaFraction (accent, glowLevel * 0.85f));
    g.fillRoundedRectangle (1.0f, 4.0f, 2.2f, H - 8.0f, 1.1f);

    // The layout is worked out from the outside in, and the clamps keep sizes from going negative
    // in a tiny component. At 300 by 120 the title row is 14 high and the plot is 272 by 70 at
    // (14, 26), with the caption starting at y = 98.
    const float tw = std::max (W - 24.0f, 0.0f);
    const float ih = std::max (H - 16.0f, 0.0f);
    const float th = std::min (ih, 14.0f);
    const float r = std::max (ih - th - 8.0f, 0.0f);
    const float ph = r - std::min (r, 12.0f);
    const float pw = std::max (tw - 4.0f, 0.0f);
    const Plot P{ 14.0f, th + 12.0f, pw, ph };

    g.setFont (scopeFont (8.5f, 0.18f));
    g.setColour (accent.interpolatedWith (colours::labelLit, 0.35f));
    g.drawText (title(), juce::Rectangle<float> (12.0f, 8.0f, tw, th), juce::Justification::centredLeft, true);
    g.setFont (scopeFont (11.0f, 0.08f));
    g.setColour (colours::readout);
    g.drawText (readoutText(), juce::Rectangle<float> (12.0f, 8.0f, tw, th), juce::Justification::centredRight, true);

    paintStation (g, P);

    g.setFont (scopeFont (8.5f, 0.1f));
    g.setColour (colours::readout);
    g.drawText (captionText(), juce::Rectangle<float> (P.x, P.y + P.h + 2.0f, P.w, 12.0f),
                juce::Justification::centredLeft, true);
}

void StationScope::paintStation (juce::Graphics& g, Plot P)
{
    const auto accent = colours::stageAccent (kind);
    switch (kind)
    {
    case 0:
    {
        grid (g, P.x, P.y, P.w, P.h, 4);
        g.setColour (colours::caption.withAlpha ((juce::uint8)0xcc));
        g.fillRect (P.x, P.y, P.w, 1.0f);
        const auto trace = tracePath (P, traceA, -24.0f, 0.0f);
        g.setColour (withAlphaFraction (accent, glowLevel * 0.1f));
        g.fillPath (areaOf (trace, P.x, P.y, P.w, P.h));
        g.setColour (accent.withAlpha ((juce::uint8)0xe6));
        stroke (g, trace, 1.4f);
        break;
    }
    case 1:
        grid (g, P.x, P.y, P.w, P.h, 4);
        g.setColour (colours::labelLit.withAlpha ((juce::uint8)0xcc));
        // The scale below runs from -60 to 60 cents, so zero falls on this middle line.
        g.fillRect (P.x, P.y + P.h / 2.0f, P.w, 1.0f);
        g.setColour (accent.withAlpha ((juce::uint8)0xe6));
        stroke (g, tracePath (P, traceA, -60.0f, 60.0f), 1.4f);
        break;
    case 3:
        grid (g, P.x, P.y, P.w, P.h, 4);
        g.setColour (withAlphaFraction (colours::caption, 0.8f));
        g.fillRect (P.x, P.y, P.w, 1.0f);
        // traceB is drawn first and fainter, so traceA lies on top where the two cross.
        g.setColour (withAlphaFraction (accent, 0.45f));
        stroke (g, tracePath (P, traceB, -12.0f, 0.0f), 1.2f);
        g.setColour (withAlphaFraction (accent, 0.9f));
        stroke (g, tracePath (P, traceA, -12.0f, 0.0f), 1.4f);
        break;
    case 5:
    {
        grid (g, P.x, P.y, P.w, P.h, 2);
        const float cx = 14.0f + P.w / 2.0f, cy = P.y + P.h / 2.0f;
        g.setColour (withAlphaFraction (colours::hatch, 0.6f));
        g.fillRect (cx, P.y, 1.0f, P.h);
        const int n = cell (dblVoices, 0.0f) > 0.5f ? 4 : 2;
        const float width = cell (dblWidth, 0.8f);
        // The level is tripled, so a third of full scale already lights the dots fully.
        const float lit = juce::jlimit (0.0f, 1.0f, 3.0f * newestA());
        g.setColour (withAlphaFraction (colours::readout, 0.9f));
        g.fillEllipse (cx - 2.5f, cy - 2.5f, 5.0f, 5.0f);
        // Offsets of the voices from the centre: the first pair sits at full width and the second
        // at half width but twice the height. With two voices just the first pair is drawn. The
        // largest vertical offset is 2 * 0.18 = 0.36 of the height, which stays inside the plot.
        const float X[] = { -1.0f, 1.0f, -0.5f, 0.5f }, Y[] = { 1.0f, -1.0f, 2.0f, -2.0f };
        for (int i = 0; i < n; ++i)
        {
            const float vx = cx + width * X[i] * P.w * 0.42f, vy = cy - P.h * Y[i] * 0.18f;
            g.setColour (withAlphaFraction (colours::hatch, 0.5f));
            g.drawLine (cx, cy, vx, vy, 0.8f);
            const float s = 4.0f + 4.0f * lit;
            g.setColour (withAlphaFraction (accent, 0.35f + 0.6f * lit));
            g.fillEllipse (vx - s / 2.0f, vy - s / 2.0f, s, s);
        }
        break;
    }
    case 6:
    {
        grid (g, P.x, P.y, P.w, P.h, 4);
        std::array<float, ringSize> db{};
        // The ring holds linear levels, so they are converted here for drawing. The copy keeps the
        // ring's order because tracePath applies writeIndex to it as well.
        for (size_t i = 0; i < db.size(); ++i)
            db[i] = juce::jlimit (-60.0f, 0.0f, 20.0f * std::log10 (std::max (traceA[i], 0.001f)));
        const auto trace = tracePath (P, db, -60.0f, 0.0f);
        g.setColour (withAlphaFraction (accent, glowLevel * 0.12f));
        g.fillPath (areaOf (trace, P.x, P.y, P.w, P.h));
        g.setColour (withAlphaFraction (accent, 0.85f));
        stroke (g, trace, 1.4f);
        break;
    }
    case 7:
    {
        // The floor of 1 keeps the span from -range to range above zero, which tracePath divides
        // by. The lines at the top and bottom mark those limits.
        const float range = std::max (cell (riderRange, 6.0f), 1.0f);
        grid (g, P.x, P.y, P.w, P.h, 4);
        g.setColour (withAlphaFraction (colours::labelLit, 0.8f));
        g.fillRect (14.0f, P.y + P.h / 2.0f, P.w, 1.0f);
        g.setColour (withAlphaFraction (colours::hatch, 0.7f));
        g.fillRect (14.0f, P.y + 1.0f, P.w, 1.0f);
        g.fillRect (14.0f, P.y + P.h - 2.0f, P.w, 1.0f);
        g.setColour (withAlphaFraction (accent, 0.9f));
        stroke (g, tracePath (P, traceA, -range, range), 1.4f);
        break;
    }
    // Stages 2 and 4 end up here.
    default:
        paintBars (g, P);
        break;
    }
}

// SHAPE's seven cut columns and COLOR's five overtones, hanging from the top.
void StationScope::paintBars (juce::Graphics& g, Plot P)
{
    using F = daskel::ui::TraceFeed;
    const auto accent = colours::stageAccent (kind);
    const bool shape = kind == 2;
    grid (g, P.x, P.y, P.w, P.h, 3);
    const int columns = shape ? 7 : 5;
    // The columns stop 10 pixels above the plot's bottom to leave room for the labels.
    const float c = P.w / (float)columns, bh = P.h - 10.0f;
    const float drive = cell (satDrive, 0.0f);
    const int type = (int)cell (satType, 1.0f);
    // COLOR's columns keep a quarter of their height in silence, so the settings stay readable,
    // and reach full height at a level of 1.
    const float lit = juce::jlimit (0.0f, 1.0f, newestA()) * 0.75f + 0.25f;
    static const char* const shapeLabels[] = { "2K2", "2K9", "3K8", "5K0", "6K7", "8K8", "ESS" };
    static const char* const colourLabels[] = { "H2", "H3", "H4", "H5", "H6" };

    for (int i = 0; i < columns; ++i)
    {
        const float x = (shape ? 18.0f : 20.0f) + (float)i * c;
        const float barWidth = c - (shape ? 8.0f : 12.0f);
        g.setColour (colours::keyBase);
        g.fillRoundedRectangle (x, P.y, barWidth, bh, 2.0f);
        float depth = 0.0f;
        auto colour = withAlphaFraction (accent, 0.85f);
        if (shape)
        {
            const float v = i < 6 ? F::load (feed.deHarshBandDb[(size_t)i]) : F::load (feed.deEssDb);
            // A cut of 12 dB fills the column and one of 3 dB fills a quarter. Positive values
            // clamp to an empty column.
            depth = juce::jlimit (0.0f, 1.0f, v / -12.0f);
            colour = (i < 6 ? accent : accent.withBrightness (std::min (1.0f, accent.getBrightness() * 1.1f)))
                         .withAlpha ((juce::uint8)0xd9);
            if (depth <= 0.01f)
                depth = 0.0f;
        }
        else
        {
            // i = 0 is H2, so type 0 favours the odd overtones H3 and H5, and type 1 the even
            // ones. Other types rise gently from 0.75.
            float weight = 0.75f + 0.1f * (float)i;
            if (type == 0)
                weight = (i % 2 == 1) ? 1.0f : 0.35f;
            else if (type == 1)
                weight = (i % 2 == 0) ? 1.0f : 0.55f;
            // Higher overtones fall off faster at low drive. With drive 0.5 and type 1, H2 gets
            // 0.5^0.9, about 0.54, and H3 gets 0.5^1.8 * 0.55, about 0.16.
            const float level =
                juce::jlimit (0.0f, 1.0f, std::pow (juce::jlimit (0.05f, 1.0f, drive), (float)(i + 1) * 0.9f) * weight);
            depth = lit * level;
            if (depth <= 0.02f)
                depth = 0.0f;
        }
        if (depth > 0.0f)
        {
            g.setColour (colour);
            g.fillRoundedRectangle (x, P.y, barWidth, std::max (depth * bh, 0.0f), 2.0f);
        }
        g.setFont (scopeFont (7.0f, 0.06f));
        g.setColour (colours::caption);
        g.drawText (shape ? shapeLabels[i] : colourLabels[i],
                    juce::Rectangle<float> (14.0f + (float)i * c, P.y + P.h - 9.0f, c, 9.0f),
                    juce::Justification::centred, false);
    }
}
} // namespace daskel::hw
