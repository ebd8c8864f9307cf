/*
 * Expands the entry table once, on the first call, and turns arrays of UTF-8 names into JUCE
 * string lists.
 */
#include "products/cavorn/CavornParameters.h"

namespace cavorn
{
const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

juce::StringArray nameList (const char* const* names, int count)
{
    juce::StringArray list;
    for (int i = 0; i < count; ++i)
        list.add (juce::CharPointer_UTF8 (names[i]));
    return list;
}
} // namespace cavorn
