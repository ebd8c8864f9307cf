/*
 * Expands the parameter table and copies each block's snapshot into the plain record the engine
 * runs on.
 */
#include "products/marrish/MarrishParameters.h"

namespace marrish
{
const talvane::params::ParameterTable& params::parameterTable()
{
    // Built on the first call, which C++ makes thread-safe, and kept until the program exits, so
    // references to the table stay valid.
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

juce::AudioProcessorValueTreeState::ParameterLayout params::createLayout()
{
    return parameterTable().createLayout();
}

dsp::EngineParams engineParams (const ParameterSnapshot& p) noexcept
{
    dsp::EngineParams e;
    e.blend = p[Param::blend];
    e.detect = p[Param::detect];
    e.resonance = p[Param::resonance];
    e.clip = p[Param::clip];
    e.output = p[Param::output];
    e.overrideFreq = p[Param::overrideFreq];
    e.power = p.on (Param::power);
    e.overrideOn = p.on (Param::overrideOn);
    e.subSolo = p.on (Param::subSolo);
    for (int chip = 0; chip < numChips; ++chip)
        e.chipOn[(size_t)chip] = p.on (chipParam (chip));
    return e;
}
} // namespace marrish
