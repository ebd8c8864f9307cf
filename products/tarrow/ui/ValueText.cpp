/*
 * Converts between typed or shown text and parameter values. parseValueText() picks the unit rules
 * from the parameter's ID, scales to the base unit and passes numbers through finite(), which
 * rejects what a float can't hold. It doesn't limit results to the parameter's range. The other
 * functions build the texts for display.
 */
#include "products/tarrow/ui/ValueText.h"

#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace skerrowui
{
namespace
{
std::optional<float> finite (std::optional<float> v, double factor = 1.0)
{
    if (!v)
        return std::nullopt;
    // Scaled as a double so that overflow shows before the cast: 1e38 times 1000 gives no value
    // instead of infinity.
    const double scaled = (double)*v * factor;
    if (!std::isfinite (scaled) || std::abs (scaled) > (double)std::numeric_limits<float>::max())
        return std::nullopt;
    return (float)scaled;
}

bool endsWithIgnoringCase (const juce::String& text, const char* suffix)
{
    return text.endsWithIgnoreCase (suffix);
}

// A number with the unit removed, or a bare number.
std::optional<float> numberWithUnit (const juce::String& text, const char* unit)
{
    return vantor4::ui::parseNumber (text, unit);
}
} // namespace

std::optional<float> parseValueText (const juce::String& raw, const juce::String& id)
{
    const auto text = raw.trim();
    using vantor4::ui::parseNumber;

    if (id.endsWith ("filterFreq"))
    {
        // Longer suffixes go first, since "khz" also ends in "hz"; "ms" precedes "s" below for the
        // same reason. "2.5k" gives 2500, and a bare number is Hz.
        if (endsWithIgnoringCase (text, "khz"))
            return finite (parseNumber (text, "khz"), 1000.0);
        if (endsWithIgnoringCase (text, "hz"))
            return finite (parseNumber (text, "hz"));
        if (endsWithIgnoringCase (text, "k"))
            return finite (parseNumber (text, "k"), 1000.0);
        return finite (parseNumber (text, {}));
    }

    if (id.endsWith ("time") || id == "nudge" || id == "duckAttack" || id == "duckRelease")
    {
        if (endsWithIgnoringCase (text, "ms"))
            return finite (parseNumber (text, "ms"));
        if (endsWithIgnoringCase (text, "s"))
            return finite (parseNumber (text, "s"), 1000.0);
        return finite (parseNumber (text, {}));
    }

    if (id.endsWith ("pitch"))
    {
        if (text.equalsIgnoreCase ("off"))
            return 0.0f;
        return finite (numberWithUnit (text, "st"));
    }

    if (id.endsWith ("pan"))
    {
        if (text.equalsIgnoreCase ("c"))
            return 0.0f;
        const auto side = text.substring (0, 1).toLowerCase();
        if (side == "l" || side == "r")
        {
            const auto magnitude = finite (numberWithUnit (text.substring (1).trim(), "%"));
            // The letter already carries the sign, so "L30" gives -30 while "L-30" is refused.
            if (!magnitude || *magnitude < 0.0f)
                return std::nullopt;
            return side == "l" ? -*magnitude : *magnitude;
        }
        return finite (numberWithUnit (text, "%"));
    }

    if (id.endsWith ("level") || id == "outTrim")
        return finite (numberWithUnit (text, "dB"));

    return finite (numberWithUnit (text, "%"));
}

ValueTextFunction decimalsText (int decimals, const char* unit)
{
    // Copied into a string that the returned function owns, so it doesn't hold on to the caller's
    // pointer.
    const juce::String suffix (unit);
    return [decimals, suffix] (double v)
    {
        // Zero decimals need their own branch: juce::String takes 0 as "as many as necessary", not
        // as none.
        if (decimals <= 0)
            return juce::String (juce::roundToInt (v)) + suffix;
        return juce::String (v, decimals) + suffix;
    };
}

juce::String frequencyText (double hz)
{
    // Four decimals in kHz are 0.1 Hz, the same resolution as the Hz text: 1234.5 gives "1.2345
    // kHz".
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 4) + " kHz";
    return juce::String (hz, 1) + " Hz";
}

juce::String pitchText (double semitones)
{
    // Catches values that would otherwise print as "0.00 st" or "-0.00 st".
    if (std::abs (semitones) < 0.005)
        return "OFF";
    return juce::String (semitones, 2) + " st";
}

juce::String panText (double pan)
{
    // Rounding comes before the side is chosen, so -0.4 reads "C" and not "L0"; -29.6 reads "L30".
    const int rounded = juce::roundToInt (pan);
    if (rounded == 0)
        return "C";
    return rounded < 0 ? "L" + juce::String (-rounded) : "R" + juce::String (rounded);
}
} // namespace skerrowui
