/*
 * Paints a phase bar, a horizontal level bar and an upright two-bar bus meter. Each paint hands
 * out the height row by row and limits each row to what is left, so small sizes squeeze rows to
 * nothing instead of giving negative ones. Levels, ticks and hold lines go through meterPosition,
 * which keeps them on one scale. showChanges compares the current values with those of the last
 * repaint it asked for, and asks for another only when one has moved enough.
 */
#include "products/fennock/ui/widgets/MeterCells.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace fennock::widgets
{
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;

float meterPosition (float db)
{
    // Cubing gives the loud end most of the length: -60 dB lands at 0.125, -24 at 0.512, -12 at
    // 0.729 and 0 at 1. Levels outside -120 to 0 are pinned to the ends.
    const float u = (juce::jlimit (-120.0f, 0.0f, db) + 120.0f) / 120.0f;
    return u * u * u;
}

juce::String levelText (float db, float floorDb)
{
    // Each caller picks its floor. With -99.95 the lowest number shown is -99.9, so the large
    // readout never needs a third digit before the point.
    return db <= floorDb ? juce::String ("-inf") : juce::String (db, 1);
}

namespace
{
// The title row the two cells share: the caption at the left of (12, 8, E, t).
float drawCellTitle (juce::Graphics& g, const juce::String& title, float width, float height)
{
    // Leaves 8 pixels above and below: a height of 26 gives a row of 10, and 31 or more gives the
    // full 15. The callers stack their rows under the returned height.
    const float t = std::min (std::max (height - 16.0f, 0.0f), 15.0f);
    g.setColour (palette::caption);
    g.setFont (makeKernedFont (9.5f, 0.12f, true));
    g.drawText (title, juce::Rectangle<float> (12.0f, 8.0f, std::max (width - 24.0f, 0.0f), t),
                juce::Justification::centredLeft, false);
    return t;
}
} // namespace

float PhaseCell::xFor (float v, float width)
{
    // Maps -1 to 1 onto the track between the 12-pixel margins: at width 224, -1 is at 12, 0 at
    // 112 and +1 at 212. The value is not clamped, so it must already be in range.
    return 12.0f + (v + 1.0f) / 2.0f * std::max (width - 24.0f, 0.0f);
}

void PhaseCell::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight(), E = std::max (w - 24.0f, 0.0f);
    const float t = drawCellTitle (g, "PHASE", w, h);

    g.setColour (palette::light.withAlpha ((juce::uint8)230));
    g.setFont (makeFont (12.0f, true));
    // The number brings its own minus sign but no plus, so zero and above get one here.
    g.drawText ((value >= 0.0f ? "+" : "") + juce::String (value, 2), juce::Rectangle<float> (12.0f, 8.0f, E, t),
                juce::Justification::centredRight, false);

    // At height 60 the title takes 15 and leaves 29; the scale takes 13 of that at the bottom,
    // from y 39 to 52.
    const float rest = std::max (h - 16.0f, 0.0f) - t, sh = std::min (rest, 13.0f);
    const juce::Rectangle<float> scaleRow (12.0f, t + 8.0f + rest - sh, E, sh);
    g.setColour (palette::dimText);
    g.setFont (makeFont (9.0f, false));
    g.drawText ("-1", scaleRow, juce::Justification::centredLeft, false);
    g.drawText ("0", scaleRow, juce::Justification::centred, false);
    g.drawText ("+1", scaleRow, juce::Justification::centredRight, false);

    // The inset centres the bar and caps it at 12 pixels: 16 free pixels give an inset of 2, while
    // 12 or fewer give none.
    const float bh = rest - sh, inset = std::max (bh / 2.0f - 6.0f, 0.0f);
    const juce::Rectangle<float> bar (12.0f, t + 8.0f + inset, E, std::max (0.0f, bh - 2.0f * inset));
    g.setColour (palette::meterWell);
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (palette::hairline);
    g.fillRect (12.0f + E / 2.0f - 0.5f, bar.getY(), 1.0f, bar.getHeight());

    const auto k = value < 0.0f ? palette::channelAccent : palette::blue;
    // The trail can lie on either side of the value, so the ends are sorted to keep the width from
    // going negative.
    const float x0 = xFor (std::min (trail, value), w), x1 = xFor (std::max (trail, value), w);
    // Keeps a 2-pixel mark when the trail has caught up with the value.
    const float spanWidth = std::max (x1 - x0, 2.0f);
    g.setColour (k.withAlpha ((juce::uint8)56));
    g.fillRoundedRectangle ({ x0, bar.getY() + 1.5f, spanWidth, std::max (0.0f, bar.getHeight() - 3.0f) }, 2.0f);

    // A wide faint bar and a narrow bright one share this centre, each shifted left by half its
    // own width.
    const float x = xFor (value, w);
    g.setColour (k.withAlpha ((juce::uint8)89));
    g.fillRoundedRectangle ({ x - 2.6f, bar.getY() - 2.0f, 5.2f, bar.getHeight() + 4.0f }, 2.4f);
    g.setColour (palette::lightened (k, 0.2f));
    g.fillRoundedRectangle ({ x - 1.1f, bar.getY() - 2.0f, 2.2f, bar.getHeight() + 4.0f }, 1.1f);
}

void LevelCell::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight(), E = std::max (w - 24.0f, 0.0f);
    const float t = drawCellTitle (g, "LEVEL", w, h);

    const float rest = std::max (h - 16.0f, 0.0f) - t, sh = std::min (rest, 10.0f);
    const float rowY = t + 8.0f + rest - sh;
    // Same scheme as the phase bar with a cap of 16: at height 60 there are 19 free pixels, so the
    // inset is 1.5.
    const float bh = rest - sh, inset = std::max (bh / 2.0f - 8.0f, 0.0f);
    const juce::Rectangle<float> bar (12.0f, t + 8.0f + inset, E, std::max (0.0f, bh - 2.0f * inset));
    g.setColour (palette::meterWell);
    g.fillRoundedRectangle (bar, 3.0f);

    g.setFont (makeFont (9.0f, false));
    for (const int tick : { -24, -12, 0 })
    {
        const float x = 12.0f + meterPosition ((float)tick) * E;
        g.setColour (palette::hairline);
        g.fillRect (x - 0.5f, bar.getY(), 1.0f, bar.getHeight());
        g.setColour (palette::dimText);
        g.drawText (juce::String (tick), juce::Rectangle<float> (x - 14.0f, rowY, 28.0f, sh),
                    juce::Justification::centred, false);
    }

    const float d = meterPosition (levelDb) * E;
    // A fill of a pixel or less is left out, being too thin for rounded corners.
    if (d > 1.0f)
    {
        // The gradient spans the whole track, not the fill, so a given level keeps its colour as
        // the bar grows.
        g.setGradientFill ({ palette::deepBlue, 12.0f, 0.0f, palette::blue, 12.0f + E, 0.0f, false });
        g.fillRoundedRectangle (bar.withWidth (d), 3.0f);
    }

    g.setColour (palette::holdLine.withAlpha ((juce::uint8)242));
    const float hx = 12.0f + meterPosition (holdDb) * E;
    g.drawLine (hx, bar.getY() - 1.0f, hx, bar.getBottom() + 1.0f, 1.4f);
}

// Sets aside 18 pixels, then takes up to 18 + 54 * scale: at scale 1 a height of 300 gives 72, and
// a height of 60 gives the 42 that are left.
float BusMeter::readoutHeight (float height, float meterScale)
{
    const float b = height - std::min (height, 18.0f);
    return std::min (b, 18.0f + 54.0f * meterScale);
}

void BusMeter::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // b is the height still free. At height 300 and scale 1 it goes from 282 to 210 after the
    // readout, 200 after the rule, 194 after the gap and 180 after the OUT line, and the bars get
    // 174 of that. The 18 set aside stay empty at the bottom.
    float b = h - std::min (h, 18.0f);
    const float c = readoutHeight (h, scale);
    b -= c;

    g.setColour (palette::caption);
    g.setFont (makeKernedFont (9.5f, 0.16f, true));
    g.drawText ("PRE MASTER", juce::Rectangle<float> (0.0f, 0.0f, w, std::min (c, 15.0f)), juce::Justification::centred,
                false);
    drawReadout (g, { 0.0f, std::min (c, 15.0f), w, std::max (0.0f, c - std::min (c, 15.0f)) },
                 levelText (readoutDb, -99.95f), "dB", palette::lightened (palette::busAccent, 0.2592593f),
                 0.86f * scale);

    const float v = std::min (b, 10.0f);
    b -= v;
    g.setColour (palette::hairline);
    g.fillRect (10.0f, c + v / 2.0f - 0.5f, std::max (0.0f, w - 20.0f), 1.0f);

    const float a = std::min (b, 6.0f);
    b -= a;
    const float B = c + v + a;

    // Taken from the bottom of the free space before the bars are sized, so the bars shrink before
    // this line does.
    const float o = std::min (b, 14.0f);
    g.setColour (palette::caption);
    g.setFont (makeFont (10.0f, false));
    g.drawText ("OUT  " + levelText (holdDb, -110.0f), juce::Rectangle<float> (0.0f, B + b - o, w, o),
                juce::Justification::centred, false);
    b -= o;

    // From width 86 up, the block is 86 wide and centred: 24 for the labels and 62 for two bars of
    // 29.5 with a gap of 3. In narrower meters the labels keep their 24 first, so A can reach 0
    // and bw fall below it, hence the clamps to 0 below.
    const float M = std::min (86.0f, w), N = std::min (M, 24.0f), L0 = (w - M) / 2.0f, A = M - N;
    const float bw = std::min (A, (A - 3.0f) / 2.0f), q = std::min (A - bw, 3.0f);
    const float top = B + 3.0f, height = std::max (0.0f, b - 6.0f), bottom = top + height;
    const juce::Rectangle<float> bars[] = { { L0, top, std::max (0.0f, bw), height },
                                            { L0 + bw + q, top, std::max (0.0f, A - bw - q), height } };
    const float labelX = L0 + M - N;

    g.setColour (palette::widgetOutline.withAlpha ((juce::uint8)178));
    g.drawRoundedRectangle (bars[0].getUnion (bars[1]).expanded (2.0f), 4.0f, 1.0f);

    const float dbs[] = { leftDb, rightDb };
    for (int i = 0; i < 2; ++i)
    {
        g.setColour (palette::meterWell);
        g.fillRoundedRectangle (bars[i], 2.5f);
        const float fill = meterPosition (dbs[i]) * height;
        if (fill > 1.0f)
        {
            // Runs over the full bar height, so both channels show the same colour at the same
            // level.
            g.setGradientFill ({ palette::blue, 0.0f, top, palette::deepBlue, 0.0f, bottom, false });
            g.fillRoundedRectangle (
                { bars[i].getX() + 1.0f, bottom - fill, std::max (0.0f, bars[i].getWidth() - 2.0f), fill }, 2.0f);
        }
    }

    g.setFont (makeFont (8.5f, false));
    for (const int mark : { 0, -6, -12, -24, -48, -120 })
    {
        // Uses the same mapping as the fill: with bars 174 high, the -12 mark sits about 127 above
        // the bottom.
        const float y = bottom - meterPosition ((float)mark) * height;
        g.setColour (palette::hairline);
        g.fillRect (L0, y - 0.5f, std::max (0.0f, A), 1.0f);
        g.setColour (palette::dimText);
        g.drawText (juce::String (mark),
                    juce::Rectangle<float> (labelX + 2.0f, y - 6.0f, std::max (0.0f, N - 2.0f), 12.0f),
                    juce::Justification::centredLeft, false);
    }

    g.setColour (palette::holdLine.withAlpha ((juce::uint8)242));
    // One hold level serves both channels, so the line crosses both bars.
    const float hy = bottom - meterPosition (holdDb) * height;
    g.drawLine (L0, hy, L0 + std::max (0.0f, A), hy, 1.6f);
}

namespace
{
// A level moved on screen: a hundredth of a dB, the readout's resolution and finer.
bool movedDb (float a, float b)
{
    // Two levels of minus infinity differ by NaN, which compares false and so counts as not moved.
    return std::abs (a - b) > 0.01f;
}
} // namespace

bool PhaseCell::showChanges()
{
    // A step of 0.001 is a tenth of a pixel on a 200-pixel track. Slow drift still shows, because
    // the comparison is with the last painted values: steps of 0.0004 trigger a repaint on the
    // third.
    if (std::abs (value - paintedValue) <= 1.0e-3f && std::abs (trail - paintedTrail) <= 1.0e-3f)
        return false;
    paintedValue = value;
    paintedTrail = trail;
    repaint();
    return true;
}

bool LevelCell::showChanges()
{
    if (!movedDb (levelDb, paintedLevel) && !movedDb (holdDb, paintedHold))
        return false;
    // Both values are stored even if only one moved, since the repaint will show both.
    paintedLevel = levelDb;
    paintedHold = holdDb;
    repaint();
    return true;
}

bool BusMeter::showChanges()
{
    const std::array<float, 4> now{ leftDb, rightDb, readoutDb, holdDb };
    bool moved = false;
    for (size_t i = 0; i < now.size(); ++i)
        moved = moved || movedDb (now[i], painted[i]);
    if (!moved)
        return false;
    // Updated only along with a repaint; storing on each call would hide a slow fall of 0.005 dB
    // per call for good.
    painted = now;
    repaint();
    return true;
}
} // namespace fennock::widgets
