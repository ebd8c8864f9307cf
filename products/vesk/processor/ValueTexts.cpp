/*
 * Writes parameter values as text with a unit and reads typed text back into the parameter's own
 * unit. The kind picks both the format and the unit that needs scaling, and the lookup functions
 * at the end hand out the matching pair through tables indexed by kind.
 */
#include "products/vesk/processor/ValueTexts.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace vesk
{
namespace
{
juce::String fixed (double value, int decimals)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a "." whatever the global C++ locale is.
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (decimals) << value;
    return out.str();
}

juce::String general (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    // Default stream format: six significant digits without trailing zeros, so 350 stays "350" and
    // 1234.567 becomes "1234.57".
    out << value;
    return out.str();
}
} // namespace

juce::String valueText (TextKind kind, float v)
{
    switch (kind)
    {
    case TextKind::frequency:
        // Scaled in single precision, then written from the widened value.
        return v >= 1000.0f ? fixed ((double)(v / 1000.0f), 2) + " kHz" : fixed ((double)v, 1) + " Hz";
    case TextKind::decibels:
        return fixed ((double)v, 1) + " dB";
    case TextKind::cents:
        return fixed ((double)v, 1) + " ct";
    case TextKind::time:
        return v < 1.0f ? fixed ((double)(v * 1000.0f), 1) + " ms" : fixed ((double)v, 2) + " s";
    case TextKind::milliseconds:
        return general ((double)v) + " ms";
    case TextKind::plain:
        break;
    }
    return fixed ((double)v, 2);
}

float parseValueText (TextKind kind, const juce::String& typed)
{
    // The editor's texts use the true minus sign; hosts send either.
    const auto text = typed.trim().replace (juce::String::fromUTF8 ("\xe2\x88\x92"), "-");
    // "1.5 kHz" splits into "1.5" and "khz" and returns 1500 for a frequency. Text that does not
    // start with a number leaves this part empty and reads as 0.
    const auto number = text.initialSectionContainingOnly ("+-0123456789.eE");
    const double value = number.getDoubleValue();
    const auto unit = text.substring (number.length()).trim().toLowerCase();

    double scale = 1.0;
    // Only a unit other than the parameter's own needs a factor; its own unit, a missing one or an
    // unknown one leaves the number as typed.
    switch (kind)
    {
    case TextKind::frequency:
        if (unit == "khz")
            scale = 1000.0;
        break;
    case TextKind::time:
        if (unit == "ms")
            scale = 0.001;
        break;
    case TextKind::milliseconds:
        if (unit == "s")
            scale = 1000.0;
        break;
    case TextKind::decibels:
    case TextKind::cents:
    case TextKind::plain:
        break;
    }
    return (float)(value * scale);
}

talvane::params::ValueToText valueToTextFor (TextKind kind)
{
    // The enum value is the table index, so the entries of both tables must stay in the order of
    // TextKind.
    return detail::kToText[(int)kind];
}

talvane::params::TextToValue textToValueFor (TextKind kind)
{
    return detail::kFromText[(int)kind];
}
} // namespace vesk
