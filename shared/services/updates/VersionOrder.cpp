/*
 * Splits both versions at the dots and compares them piece by piece from the left; the first pair
 * that differs decides, and equal versions are not newer.
 */
#include "shared/services/updates/VersionOrder.h"

namespace talvane::updates
{
namespace
{
bool isDigits (const juce::String& s)
{
    return s.isNotEmpty() && s.containsOnly ("0123456789");
}

// Numeric order of two digit strings without converting them, so pieces
// from the network can be any length.
int compareDigits (const juce::String& a, const juce::String& b)
{
    const auto x = a.trimCharactersAtStart ("0");
    const auto y = b.trimCharactersAtStart ("0");

    // With leading zeros gone, more digits means a larger number: 010 becomes 10 and beats 9. Zero
    // becomes empty text, the shortest of all.
    if (x.length() != y.length())
        return x.length() < y.length() ? -1 : 1;

    return x.compare (y);
}

juce::StringArray pieces (const juce::String& version)
{
    juce::StringArray result;
    result.addTokens (version.trim(), ".", "");
    return result;
}
} // namespace

bool isNewerVersion (const juce::String& latest, const juce::String& current)
{
    if (latest.isEmpty() || current.isEmpty())
        return false;

    const auto a = pieces (latest);
    const auto b = pieces (current);
    const int n = juce::jmax (a.size(), b.size());

    for (int i = 0; i < n; ++i)
    {
        // Padding makes 1.2 equal to 1.2.0, while 1.2.1 is still newer than 1.2.
        const auto x = i < a.size() ? a[i].trim() : juce::String ("0");
        const auto y = i < b.size() ? b[i].trim() : juce::String ("0");
        const int order = isDigits (x) && isDigits (y) ? compareDigits (x, y) : x.compare (y);

        if (order != 0)
            return order > 0;
    }

    return false;
}
} // namespace talvane::updates
