#pragma once

#include "products/vorrel/dsp/SaturationEngine.h"
#include "shared/dsp/core/ParameterSnapshot.h"
#include "shared/processor/ParameterTable.h"

// The saturator's seven parameters in the host's order. IDs are stable:
// hosts store automation and sessions under them.
namespace vorrel
{
enum class Param : int
{
    drive,
    tone,
    mix,
    output,
    incal,
    autoGain,
    power,
    count
};

constexpr int numParameters = (int)Param::count;

namespace table
{
using namespace talvane::params;

// The floats keep JUCE's default value text (the step sets the decimals) and
// the host shows the label beside it; the switches are JUCE's own bools.
// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::drive,    floatParam ("drive", "Drive", linear (0.0f, 100.0f, 0.1f), 20.0f, "%")),
    entry (Param::tone,     floatParam ("tone", "Tone", linear (-6.0f, 6.0f, 0.01f), 0.0f, "dB")),
    entry (Param::mix,      floatParam ("mix", "Mix", linear (0.0f, 100.0f, 0.1f), 100.0f, "%")),
    entry (Param::output,   floatParam ("output", "Output", linear (-12.0f, 12.0f, 0.01f), 0.0f, "dB")),
    entry (Param::incal,    floatParam ("incal", "Input Cal", linear (-12.0f, 12.0f, 0.01f), 0.0f, "dB")),
    entry (Param::autoGain, toggleParam ("auto", "Auto", true)),
    entry (Param::power,    toggleParam ("power", "Power", true)),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in enum order");
} // namespace table

namespace params
{
// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();
} // namespace params

inline const juce::String& paramId (Param p)
{
    return params::parameterTable().id ((int)p);
}

using ParameterSnapshot = talvane::dsp::ParameterSnapshot<Param, numParameters>;

// The engine's record for one block from the parameters' values.
dsp::EngineSettings engineSettings (const ParameterSnapshot& snapshot) noexcept;
} // namespace vorrel
