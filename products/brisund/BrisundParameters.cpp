/*
 * Expands the constexpr entry table once, on first use, and builds one-based ID strings from
 * zero-based band and crossover indices.
 */
#include "products/brisund/BrisundParameters.h"

namespace brisund
{
const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

juce::String bandParamId (int band, const juce::String& name)
{
    return "band" + juce::String (band + 1) + "_" + name;
}

juce::String xoverParamId (int index)
{
    return "xover" + juce::String (index + 1);
}
} // namespace brisund
