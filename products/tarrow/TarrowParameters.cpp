/*
 * Expands the constant parameter entries and the note division arrays into function-local statics,
 * each built on its first call and handed out by reference from then on.
 */
#include "products/tarrow/TarrowParameters.h"

namespace skerrow
{
const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

juce::String engineParamId (int engine, const juce::String& suffix)
{
    // Any engine other than 0 gets the B prefix: 1 with "time" gives "b_time".
    return (engine == 0 ? "a_" : "b_") + suffix;
}

const std::vector<NoteDivision>& noteDivisions()
{
    static const std::vector<NoteDivision> divisions = []
    {
        std::vector<NoteDivision> list;
        for (int i = 0; i < numNoteDivisions; ++i)
            list.push_back ({ juce::String (kNoteDivisions.labels[i]), kNoteDivisions.wholeNotes[i] });
        return list;
    }();
    return divisions;
}
} // namespace skerrow
