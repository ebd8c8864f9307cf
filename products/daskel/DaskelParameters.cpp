/*
 * Expands kEntries into the one table that serves both the layout and the ID lookups, and builds
 * numbered ID strings.
 */
#include "products/daskel/DaskelParameters.h"

namespace daskel::params
{
const ParameterTable& parameterTable()
{
    // Initialised on the first call, once even when several threads arrive together.
    static const ParameterTable expanded (kEntries);
    return expanded;
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return parameterTable().createLayout();
}

juce::String eqParamId (int index, const juce::String& suffix)
{
    return "eq" + juce::String (index + 1) + suffix;
}

juce::String compParamId (int index, const juce::String& suffix)
{
    return "c" + juce::String (index + 1) + suffix;
}

juce::String tuneNoteId (int index)
{
    return "tuneNote" + juce::String (index);
}
} // namespace daskel::params
