/*
 * Turns typed text into a float: parseNumber trims it and drops the unit, readNumber must consume
 * all that remains, and the result is then checked against what a float can hold.
 */
#include "shared/ui/ParseNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vantor4::ui
{
namespace
{
// strtod's number syntax without its locale: optional sign, then a decimal
// or "0x" hexadecimal number (or inf/nan, refused later as non-finite).
std::optional<double> readNumber (const std::string& s)
{
    const char* first = s.data();
    const char* const last = s.data() + s.size();

    bool negative = false;
    if (first != last && (*first == '+' || *first == '-'))
    {
        negative = *first == '-';
        ++first;
    }
    // One sign has been taken already; from_chars accepts a minus itself, so "+-5" would otherwise
    // pass as -5.
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;

    auto format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
    {
        format = std::chars_format::hex;
        // from_chars takes hexadecimal digits without the prefix. The length test above guarantees
        // a character after it.
        first += 2;
        if (*first == '+' || *first == '-')
            return std::nullopt;
    }

    double value = 0.0;
    const auto result = std::from_chars (first, last, value, format);
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;

    return negative ? -value : value;
}
} // namespace

std::optional<float> parseNumber (const juce::String& text, const juce::String& unitSuffix)
{
    auto t = text.trim();
    if (unitSuffix.isNotEmpty() && t.endsWithIgnoreCase (unitSuffix))
        t = t.dropLastCharacters (unitSuffix.length()).trimEnd();

    if (t.isEmpty())
        return std::nullopt;

    const auto value = readNumber (t.toStdString());
    // Checked while still a double, because converting a value beyond float's range is undefined.
    if (!value.has_value() || !std::isfinite (*value) || std::abs (*value) > 3.4028234663852886e38)
        return std::nullopt;

    return static_cast<float> (*value);
}
} // namespace vantor4::ui
