/*
 * Draws the round EQ display and computes the response curve it shows. paint() clips to the lens
 * and layers grid, curve, points and readout from back to front. responseDb() is the shared source
 * for the curve, the points and, through pointPosition, the hit testing of the mouse code, so they
 * agree. It ignores the EQ's on switch, which changes colours and line widths here but not the
 * shape. The parameters are read afresh on each call and nothing is cached.
 */
#include "products/vesk/engine/EffectStages.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/glass/GlassEq.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::glass
{
namespace glass_eq_paint
{
constexpr juce::uint32 kGrid = 0xff5a616c;
constexpr juce::uint32 kAccent = 0xffe8402c;
constexpr juce::uint32 kLight = 0xffffede9;
constexpr juce::uint32 kDim = 0xff828a96;
constexpr juce::uint32 kHole = 0xff07080a;
constexpr juce::uint32 kReadout = 0xfff2f5f8;

juce::Colour at (juce::uint32 argb, int alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8)alpha);
}

// |H| of one raw biquad at angular frequency w, in dB (floored at -120 dB).
double magnitudeDb (const std::array<float, 6>& c, double w)
{
    // The order is b0, b1, b2, a0, a1, a2. A zero a0 cannot be divided by, so such a band counts
    // as flat.
    if (c[3] == 0.0f)
        return 0.0;
    const double a0 = c[3];
    const double b0 = c[0] / a0, b1 = c[1] / a0, b2 = c[2] / a0, a1 = c[4] / a0, a2 = c[5] / a0;
    const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    // Real and imaginary parts of numerator and denominator at z = e^(jw). Coefficients 2, 0, 0,
    // 1, 0, 0 give h = 2, or 6.02 dB.
    const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
    const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
    const double den = dr * dr + di * di;
    const double h = den > 0.0 ? std::sqrt ((nr * nr + ni * ni) / den) : 1.0;
    return 20.0 * std::log10 (std::max (h, 1.0e-6));
}

// The half-width of the lens's chord at height y.
float chord (float r, float y, float cy)
{
    // The clamp to zero avoids the root of a negative number when y lies above or below the
    // circle.
    return std::sqrt (std::max (r * r - (y - cy) * (y - cy), 0.0f));
}
} // namespace glass_eq_paint

double GlassEq::responseDb (double hz) const
{
    const double rate = processor.getSampleRate();
    const double fs = rate > 1000.0 ? rate : 48000.0;
    const float lowDb = raw (lowGain, 0.0f), midDb = raw (midGain, 0.0f), frequency = raw (midFreq, 900.0f);
    // One unit of tilt takes 3 dB from the low shelf and adds 3 dB to the high one: with both
    // gains at 0, a tilt of 2 gives -6 and +6 dB.
    const float highDb = raw (highGain, 0.0f), t = raw (tilt, 0.0f);

    // The rack's own band maker, so the curve is what the rack does.
    const std::array<float, 6> bands[] = { fx::makeEqBandCoefficients (1, 120.0, lowDb - 3.0f * t, 0.71f, fs),
                                           fx::makeEqBandCoefficients (0, frequency, midDb, 0.9f, fs),
                                           fx::makeEqBandCoefficients (2, 6000.0, highDb + 3.0f * t, 0.71f, fs) };
    const double w = juce::MathConstants<double>::twoPi * hz / fs;
    double sum = 0.0;
    // Levels in dB add up where gains multiply, so the sum is the response of the three bands in
    // series.
    for (const auto& band : bands)
        sum += glass_eq_paint::magnitudeDb (band, w);
    return sum;
}

void GlassEq::paint (juce::Graphics& g)
{
    const float s = designScale();
    const float r = lensRadius();
    const juce::Point<float> c ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    if (r <= 0.0f)
        return;

    juce::Path lens;
    lens.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.saveState();
    g.reduceClipRegion (lens);
    const bool on = raw (eqOn, 0.0f) > 0.5f;
    paintGrid (g, c, r, s);
    paintCurve (g, c, r, s, on);
    paintPoints (g, s, on);
    paintReadout (g, c, r, s);

    if (hasKeyboardFocus (false) && selected >= 0)
    {
        const auto p = pointPosition (selected);
        g.setColour (glass_eq_paint::at (glass_eq_paint::kDim, 153));
        g.fillRect (juce::Rectangle<float> (p.x - 7.0f * s, p.y + 11.0f * s - 0.5f, 14.0f * s, 1.0f));
    }
    g.restoreState();
}

void GlassEq::paintGrid (juce::Graphics& g, juce::Point<float> c, float r, float s)
{
    using namespace glass_eq_paint;
    const float line = std::max (s, 1.0f);
    for (const double level : { 12.0, -12.0 })
    {
        // Whole pixels keep the thin line sharp. At radius 240 the level lies about 67 from the
        // centre, so the half chord is about 230 and the line stops 18 short of the rim.
        const float y = (float)juce::roundToInt (yOf (level));
        const float w = chord (r, y, c.y) - 18.0f * s;
        g.setColour (at (kGrid, 56));
        g.fillRect (juce::Rectangle<float> (c.x - w, y, 2.0f * w, line));
    }
    {
        const float y = (float)juce::roundToInt (c.y);
        const float w = chord (r, y, c.y) - 10.0f * s;
        g.setColour (at (kGrid, 115));
        g.fillRect (juce::Rectangle<float> (c.x - w, y, 2.0f * w, line));
    }

    g.setColour (juce::Colour (kGrid));
    g.setFont (type::regularFont (10.0f * s));
    const std::pair<double, const char*> ticks[] = { { 100.0, "100" }, { 1000.0, "1k" }, { 10000.0, "10k" } };
    for (const auto& [hz, text] : ticks)
    {
        const float x = (float)juce::roundToInt (xOf (hz));
        g.fillRect (juce::Rectangle<float> (x, (float)juce::roundToInt (c.y) - 3.0f * s, line, 7.0f * s));
        g.drawText (text,
                    juce::Rectangle<int> (juce::roundToInt (x - 20.0f * s), juce::roundToInt (c.y + 0.42f * r),
                                          juce::roundToInt (40.0f * s), juce::roundToInt (12.0f * s)),
                    juce::Justification::centred, false);
    }
    const std::pair<double, juce::String> levels[] = { { 12.0, "+12" }, { -12.0, format::trueMinus ("-12") } };
    for (const auto& [level, text] : levels)
    {
        const float y = yOf (level);
        const float l = chord (r, y, c.y);
        g.drawText (text,
                    juce::Rectangle<int> (juce::roundToInt (c.x - l + 20.0f * s), juce::roundToInt (y - 13.0f * s),
                                          juce::roundToInt (30.0f * s), juce::roundToInt (12.0f * s)),
                    juce::Justification::centredLeft, false);
    }
}

void GlassEq::paintCurve (juce::Graphics& g, juce::Point<float> c, float r, float s, bool on)
{
    using namespace glass_eq_paint;
    // About one segment per 3 pixels: radius 240 gives 160, and small sizes keep at least 96. Each
    // step calls responseDb, which designs all three bands again, so a finer curve costs paint
    // time.
    int n = juce::roundToInt (2.0f * r / 3.0f);
    if (n <= 96)
        n = 96;

    juce::Path line, area;
    // The area starts and ends on the centre line, which is 0 dB, so the fill lies between the
    // curve and that line for boosts and cuts alike.
    area.startNewSubPath (c.x - r, c.y);
    for (int k = 0; k <= n; ++k)
    {
        const float x = (c.x - r) + (float)k * 2.0f * r / (float)n;
        const float t = juce::jlimit (0.0f, 1.0f, (x - (c.x - r)) / (2.0f * r));
        // 30 * 600^t undoes the mapping of xOf, so the curve meets the points within 18 dB. The
        // height is not limited here; the lens clip cuts off what goes beyond.
        const float y = yOf (responseDb (30.0 * std::pow (600.0, (double)t)));
        if (k == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
        area.lineTo (x, y);
    }
    area.lineTo (c.x + r, c.y);
    area.closeSubPath();

    g.setColour (at (kLight, on ? 13 : 6));
    g.fillPath (area);
    const auto stroke = [&] (float width, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    if (on)
    {
        stroke (5.0f * s, at (kAccent, 56));
        stroke (1.6f * s, at (kLight, 240));
    }
    else
        stroke (1.2f * s, at (kDim, 204));
}

void GlassEq::paintPoints (juce::Graphics& g, float s, bool on)
{
    using namespace glass_eq_paint;
    const float r = 5.0f * s;
    for (int i = low; i <= high; ++i)
    {
        const auto p = pointPosition (i);
        const juce::Rectangle<float> disc (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
        g.setColour (i == selected ? juce::Colour (kAccent) : i == hovered ? at (kAccent, 140) : juce::Colour (kHole));
        g.fillEllipse (disc);
        g.setColour (at (on ? kLight : kDim, i == selected || i == hovered ? 255 : 224));
        g.drawEllipse (disc, 1.4f * s);
    }
}

void GlassEq::paintReadout (juce::Graphics& g, juce::Point<float> c, float r, float s)
{
    const int point = selected >= 0 ? selected : hovered;
    if (point < 0)
        return;
    static const char* const names[] = { "Low  ", "Mid  ", "High  " };
    juce::String text = names[point];
    if (point == mid)
        text << format::frequency (raw (midFreq, 900.0f)).joined() << "  ";
    // Shows the band's own gain setting, which can differ from the curve's height at that point
    // because tilt and the other bands add to it.
    const float gain = point == low ? raw (lowGain, 0.0f) : point == mid ? raw (midGain, 0.0f) : raw (highGain, 0.0f);
    // Below 0.05 the gain would round to 0.0, so no plus sign is shown.
    text << (gain > 0.05f ? "+" : "") << format::fixed (gain, 1) << " dB";

    const auto font = type::regularFont (11.0f * s);
    const float u = font.getStringWidthFloat (text) + 4.0f * s;
    const auto p = pointPosition (point);
    // Centres the text on the point but keeps it within 0.8 of the radius on both sides. The inner
    // maximum keeps the upper bound from falling below the lower when the text is wider than that
    // span.
    const float x = juce::jlimit (c.x - 0.8f * r, std::max (c.x - 0.8f * r, c.x + 0.8f * r - u), p.x - u * 0.5f);
    // Points more than a quarter radius above the centre, about +10.7 dB, get the text below them,
    // the others above.
    const float y = p.y < c.y - 0.25f * r ? p.y + 12.0f * s : p.y - 26.0f * s;
    g.setFont (font);
    g.setColour (juce::Colour (glass_eq_paint::kReadout));
    g.drawText (text,
                juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (u),
                                      juce::roundToInt (14.0f * s)),
                juce::Justification::centredLeft, false);
}
} // namespace vesk::ui::glass
