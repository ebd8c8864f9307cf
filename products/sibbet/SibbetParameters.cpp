#include "products/sibbet/SibbetParameters.h"

namespace sibbet
{
juce::String absThresholdToText (float value, int maximumLength)
{
    // JUCE's plain number text (ASCII minus), one decimal as the interval implies.
    const juce::String text (value - kAbsThresholdTextOffsetDb, 1);
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float absThresholdFromText (const juce::String& text)
{
    return text.getFloatValue() + kAbsThresholdTextOffsetDb;
}

const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

juce::AudioProcessorValueTreeState::ParameterLayout params::createLayout()
{
    return parameterTable().createLayout();
}
} // namespace sibbet
