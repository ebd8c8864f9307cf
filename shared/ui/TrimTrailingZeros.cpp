/*
 * Splits off the leading number characters, shortens that part alone and joins the rest back on.
 * Zeros go only once a point is found, so "100" keeps both of its own.
 */
#include "shared/ui/TrimTrailingZeros.h"

namespace vantor4::ui
{
juce::String trimTrailingZeros (const juce::String& text)
{
    const juce::String numberCharacters ("+-0123456789.");
    int end = 0;
    while (end < text.length() && numberCharacters.containsChar (text[end]))
        ++end;

    auto number = text.substring (0, end);
    if (number.containsChar ('.'))
    {
        while (number.endsWithChar ('0'))
            number = number.dropLastCharacters (1);
        if (number.endsWithChar ('.'))
            number = number.dropLastCharacters (1);
    }
    // Must follow the trimming, which is what turns "-0.0" into "-0".
    if (number == "-0")
        number = "0";

    return number + text.substring (end);
}
} // namespace vantor4::ui
