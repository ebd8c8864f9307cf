/*
 * Converts between frequency, level and pixels for the plot, and turns drags, wheel notches and
 * typed text into band edges that keep their ranges and a two-semitone gap. No state is kept here
 * but a constant frequency table; the band and the spectrum come in as arguments. Wheel input ends
 * in bandValues and typed text in edgeLimits, which hold the same bounds. An empty optional means
 * there is no value to apply or draw.
 */
#include "products/sibbet/ui/AnalyzerRules.h"

#include "products/sibbet/ui/EditorLayout.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace sibbet::ui::analyzer
{
double pointFrequency (int i)
{
    const auto at = [] (int k)
    { return minFrequency * std::pow (maxFrequency / minFrequency, (double)k / (double)(numPoints - 1)); };
    static const auto table = [at]
    {
        std::array<double, numPoints> t{};
        for (int k = 0; k < numPoints; ++k)
            t[(size_t)k] = at (k);
        return t;
    }();
    // Index 0 gives 24 Hz and 239 gives 20 kHz; an index outside the table goes through the
    // formula instead of past the array.
    return i >= 0 && i < numPoints ? table[(size_t)i] : at (i);
}

Plot Plot::forSize (int w, int h)
{
    return { (float)std::max (0, w - rightMargin), (float)std::max (0, h - bottomMargin) };
}

float Plot::xOf (double hz) const
{
    if (!(hz > 0.0))
        return 0.0f;
    // The share of the log range: about 693 Hz, the geometric middle of 24 and 20000, lands at
    // half the width.
    const double t = std::log (hz / minFrequency) / std::log (maxFrequency / minFrequency);
    return width * (float)juce::jlimit (0.0, 1.0, t);
}

float Plot::yOf (float db) const
{
    return height * (1.0f - (juce::jlimit (floorDb, topDb, db) - floorDb) / (topDb - floorDb));
}

int targetAt (const Plot& plot, float x, float y, float xLo, float xHi)
{
    if (!(x >= 0.0f && x < plot.width && y >= 0.0f && y < plot.height))
        return none;
    // Tested before the high edge, so the low one wins when both lie within 7 pixels.
    if (std::abs (x - xLo) < 7.0f)
        return lowEdge;
    if (std::abs (x - xHi) < 7.0f)
        return highEdge;
    if (x > xLo && x < xHi)
        return band;
    return none;
}

// Rounds inward so that whole hertz keep the gap: with the high edge at 10000 the low one may
// reach 8908, and with the low edge at 4500 the high one may come down to 5052. A high edge at
// 1100 leaves a top of 979, below loMin, so the limits are empty.
Limits edgeLimits (int edge, double bandLo, double bandHi)
{
    if (edge == lowEdge)
        return { loMin, std::floor (std::min (loMax, bandHi / twoSemitones)) };
    return { std::ceil (std::max (hiMin, bandLo * twoSemitones)), hiMax };
}

std::optional<double> edgeValue (int edge, double v, double bandLo, double bandHi)
{
    const auto limits = edgeLimits (edge, bandLo, bandHi);
    // clamp needs lo <= hi, so empty limits are turned away first.
    if (limits.isEmpty() || !std::isfinite (v))
        return std::nullopt;
    return limits.clamp (v);
}

std::optional<std::pair<double, double>> bandValues (double a, double b)
{
    if (!std::isfinite (a) || !std::isfinite (b))
        return std::nullopt;
    const double lo = juce::jlimit (loMin, loMax, std::round (a));
    const double hi = juce::jlimit (hiMin, hiMax, std::round (b));
    // The low edge wins a conflict: 4500 and 4600 become 4500 and 5052. Even a low edge of 16000
    // asks for 17960 at most, within hiMax.
    return std::make_pair (lo, std::max (std::ceil (lo * twoSemitones), hi));
}

std::optional<std::pair<double, double>> scaledBand (double lo, double hi, double ratio)
{
    if (hi < lo * twoSemitones - 0.01)
        return std::nullopt;
    // Both edges must allow the factor: for 4500 to 10000 the upper bound is min (2, 3.56), so a
    // ratio of 4 stops at 9000 to 20000.
    const double lower = std::max (hiMin / hi, loMin / lo);
    const double upper = std::min (hiMax / hi, loMax / lo);
    // The lower bound wins when the two cross.
    const double factor = std::max (lower, std::min (ratio, upper));
    return std::make_pair (lo * factor, hi * factor);
}

double keyStep (bool fine)
{
    return fine ? tenthSemitone : semitone;
}

std::optional<std::pair<double, double>> wheelBand (double bandLo, double bandHi, int notches, bool fine)
{
    if (notches == 0)
        return std::nullopt;
    const double step = keyStep (fine);
    const double lo = std::max (1.0, bandLo);
    const double hi = std::max (bandHi, lo * twoSemitones);
    const double centre = std::sqrt (lo * hi);
    // Half the width as a ratio, applied on both sides of the centre; a floor of one semitone on
    // it keeps the edges two apart.
    double r = std::sqrt (hi / lo);
    const int direction = notches > 0 ? 1 : -1;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        r = std::pow (step, vantor4::ui::nextGridIndex (std::log (r) / std::log (step), direction));
        r = std::max (semitone, r);
    }
    return bandValues (centre / r, centre * r);
}

double dragRatio (float movedPx, float plotWidth)
{
    if (plotWidth <= 0.0f)
        return 1.0;
    // Undoes xOf's log scale, so the band keeps up with the pointer; the full width is a factor of
    // about 833.
    return std::pow (maxFrequency / minFrequency, (double)movedPx / (double)plotWidth);
}

bool decay (Spectrum& spectrum)
{
    bool dropped = false;
    for (auto& v : spectrum)
        if (v > -89.5f)
        {
            // A value of -89.4 ends at -90.5, where yOf clamps it to the floor and later calls
            // leave it alone.
            v -= 1.1f;
            dropped = true;
        }
    return dropped;
}

bool applyBallistics (Spectrum& shown, const Spectrum& fresh)
{
    bool changed = false;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const float before = shown[i];
        if (fresh[i] > before)
            shown[i] = fresh[i];
        else
            shown[i] = before + 0.3f * (fresh[i] - before);
        // Judged before the smoothing, whose own shifts do not count as a change.
        if (std::abs (shown[i] - before) > 0.1f)
            changed = true;
    }
    smoothAcrossFrequency (shown);
    return changed;
}

void smoothAcrossFrequency (Spectrum& values)
{
    // The copy lets each point read unsmoothed neighbours. A lone 8 dB peak becomes 4 dB with 2 dB
    // on either side; the two end points stay as they are.
    const auto before = values;
    for (size_t k = 1; k + 1 < values.size(); ++k)
        values[k] = 0.25f * before[k - 1] + 0.5f * before[k] + 0.25f * before[k + 1];
}

std::optional<float> rideLineY (const Plot& plot, float rideLevel)
{
    if (!(rideLevel > -84.0f && rideLevel < 6.0f))
        return std::nullopt;
    // The ride is on the detector's raw scale, 38 dB above dBFS.
    const float y = plot.yOf (rideLevel - 38.0f);
    if (!(y > 4.0f && y < plot.height - 4.0f))
        return std::nullopt;
    return y;
}

juce::uint8 flashAlpha (double t)
{
    if (!(t < 0.6))
        return 0;
    // Squared fade: 0.55 at the start, about 0.14 at 0.3 s.
    const double a = 1.0 - t / 0.6;
    return colours::alphaByte ((float)(0.55 * a * a));
}

juce::String edgeLabel (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + "k";
    return juce::String ((juce::int64)hz);
}

std::optional<float> parseEdgeText (const juce::String& text, int edge, double bandLo, double bandHi)
{
    const auto trimmed = text.trim();
    const bool kilo = trimmed.endsWithIgnoreCase ("kHz");
    const auto number = vantor4::ui::parseNumber (trimmed.dropLastCharacters (kilo ? 3 : 0), kilo ? "" : "Hz");
    if (!number.has_value())
        return std::nullopt;

    const double v = (double)*number * (kilo ? 1000.0 : 1.0);
    const double lowest = edge == lowEdge ? loMin : hiMin;
    const double highest = edge == lowEdge ? loMax : hiMax;
    const auto limits = edgeLimits (edge, bandLo, bandHi);
    if (!std::isfinite (v) || v < lowest || v > highest || limits.isEmpty())
        return std::nullopt;
    // Text outside the edge's own range is refused, but the other edge only limits it: with the
    // high edge at 5000, "4.5 kHz" becomes 4454.
    return (float)limits.clamp (v);
}

bool isPlainOrShift (juce::ModifierKeys mods)
{
    const int flags = mods.withoutMouseButtons().getRawFlags();
    return flags == 0 || flags == juce::ModifierKeys::shiftModifier;
}

std::array<juce::Rectangle<int>, 2> entryBounds (int width, float plotWidth, float xLo, float xHi)
{
    const double s = editorScale (width);
    const int ew = scaled (s, 202), eh = scaled (s, 42), gap = scaled (s, 6);
    double left = (xLo + xHi) / 2.0 - ew / 2.0;
    // The left margin wins when the plot is too narrow for both margins.
    left = left < 6.0 ? 6.0 : std::min (std::max ((double)plotWidth - ew - 6.0, 6.0), left);
    const int x = (int)std::lround (left);
    const int w = (ew - gap) / 2;
    return { juce::Rectangle<int> (x, 26, w, eh), juce::Rectangle<int> (x + w + gap, 26, w, eh) };
}
} // namespace sibbet::ui::analyzer
