/*
 * Expands the parameter table on first use and turns a block's parameter values into the engine's
 * settings.
 */
#include "products/vorrel/VorrelParameters.h"

namespace vorrel
{
const talvane::params::ParameterTable& params::parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}

dsp::EngineSettings engineSettings (const ParameterSnapshot& p) noexcept
{
    dsp::EngineSettings s;
    s.drive = p[Param::drive];
    s.tone = p[Param::tone];
    s.mix = p[Param::mix];
    s.output = p[Param::output];
    s.inputCal = p[Param::incal];
    // Switches arrive as floats, so above 0.5 means on.
    s.autoOn = p[Param::autoGain] > 0.5f;
    s.powerOn = p[Param::power] > 0.5f;
    return s;
}
} // namespace vorrel
