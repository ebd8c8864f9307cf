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

BandIdParts parseBandParamId (const juce::String& id)
{
    const int underscore = id.indexOfChar ('_');
    if (!id.startsWith ("band") || underscore < 0)
        return {};

    const int number = id.substring (4, underscore).getIntValue();
    if (number < 1 || number > numBands)
        return {};

    return { number - 1, id.substring (underscore + 1) };
}
} // namespace brisund
