#pragma once

#include "products/marrish/dsp/EngineParams.h"
#include "shared/dsp/core/ParameterSnapshot.h"
#include "shared/processor/ParameterTable.h"

// The subharmonic synthesizer's parameters in the host's order. IDs are
// stable: hosts store automation and sessions under them.
namespace marrish
{
enum class Param : int
{
    blend,
    detect,
    resonance,
    clip,
    output,
    power,
    overrideOn,
    overrideFreq,
    subSolo,
    chip1On,
    count = chip1On + 6
};

constexpr int numParameters = (int)Param::count;
constexpr int numChips = 6;

inline constexpr Param chipParam (int chip) // 0-based
{
    return Param ((int)Param::chip1On + chip);
}

namespace table
{
using namespace talvane::params;

// Switches are talvane::BoolParam, so a host reads back exactly the 0 or 1 a
// state restores; floats keep JUCE's default value text, as the editor
// formats what it shows itself.
// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::blend,        floatParam ("blend", "Blend", linear (0.0f, 1.0f, 0.0001f), 0.5f)),
    entry (Param::detect,       floatParam ("detect", "Detect", skewed (100.0f, 500.0f, 0.1f, 0.5f), 350.0f)),
    entry (Param::resonance,    floatParam ("resonance", "Resonance", linear (0.0f, 1.0f, 0.0001f), 0.0f)),
    entry (Param::clip,         floatParam ("clip", "Clip", linear (0.0f, 1.0f, 0.0001f), 0.0f)),
    entry (Param::output,       floatParam ("output", "Output", linear (-12.0f, 12.0f, 0.01f), 0.0f)),
    entry (Param::power,        onOffParam ("power", "Power", true)),
    entry (Param::overrideOn,   onOffParam ("overrideOn", "Manual Override", false)),
    entry (Param::overrideFreq, floatParam ("overrideFreq", "Override Freq", skewed (20.0f, 120.0f, 0.1f, 0.5f), 55.0f)),
    entry (Param::subSolo,      onOffParam ("subSolo", "Sub Solo", false)),
    repeated (Param::chip1On,   onOffParam ("chip#On", "Chip #", true), numChips, 1),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in enum order");
} // namespace table

namespace params
{
// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

// The host's parameter objects in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
} // namespace params

inline const juce::String& paramId (Param p)
{
    return params::parameterTable().id ((int)p);
}

using ParameterSnapshot = talvane::dsp::ParameterSnapshot<Param, numParameters>;

// The engine's record for one block from the parameters' values.
dsp::EngineParams engineParams (const ParameterSnapshot& snapshot) noexcept;
} // namespace marrish
