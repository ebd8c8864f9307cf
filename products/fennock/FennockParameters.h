#pragma once

#include "products/fennock/dsp/SummingEngine.h"
#include "shared/dsp/core/ParameterSnapshot.h"
#include "shared/processor/ParameterTable.h"

// The summing mixer's parameters in the host's order. Channel and bus carry
// the same set: a channel reads TONE, MUTE, trim, COMP and bypass, a bus the
// rest. IDs are stable: hosts store automation and sessions under them.
namespace fennock
{
enum class Param : int
{
    tone,
    mute,
    trim,
    comp,
    allsat,
    mix,
    eqLow,
    eqLowMid,
    eqHighMid,
    eqAir,
    push,
    flood,
    space,
    width,
    busout,
    eqOn,
    pushOn,
    spaceOn,
    widthOn,
    bypass,
    count
};

constexpr int numParameters = (int)Param::count;
constexpr int numEqBands = 4;

namespace table
{
using namespace talvane::params;

// Floats keep the framework's number text; hosts add the label.
// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::tone,      floatParam ("tone", "Tone", linear (0.0f, 100.0f, 0.1f), 25.0f, "%")),
    entry (Param::mute,      onOffParam ("mute", "Mute", false)),
    entry (Param::trim,      floatParam ("trim", "Output Trim", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::comp,      floatParam ("comp", "Comp", linear (0.0f, 100.0f, 0.1f), 0.0f, "%")),
    entry (Param::allsat,    floatParam ("allsat", "All Saturation", linear (0.0f, 200.0f, 1.0f), 100.0f, "%")),
    entry (Param::mix,       floatParam ("mix", "Mix", linear (0.0f, 100.0f, 0.1f), 100.0f, "%")),
    entry (Param::eqLow,     floatParam ("eq_low", "EQ Low 45 Hz", linear (-6.0f, 6.0f, 0.05f), 0.0f, "dB")),
    entry (Param::eqLowMid,  floatParam ("eq_lowmid", "EQ Low Mids 550 Hz", linear (-6.0f, 6.0f, 0.05f), 0.0f, "dB")),
    entry (Param::eqHighMid, floatParam ("eq_highmid", "EQ High Mids 3 kHz", linear (-6.0f, 6.0f, 0.05f), 0.0f, "dB")),
    entry (Param::eqAir,     floatParam ("eq_air", "EQ Air 22 kHz", linear (-6.0f, 6.0f, 0.05f), 0.0f, "dB")),
    entry (Param::push,      floatParam ("push", "Push", linear (0.0f, 100.0f, 0.1f), 0.0f, "%")),
    entry (Param::flood,     onOffParam ("flood", "Flood", false)),
    entry (Param::space,     floatParam ("space", "Space", linear (0.0f, 100.0f, 0.1f), 0.0f, "%")),
    entry (Param::width,     floatParam ("width", "Width", linear (0.0f, 100.0f, 0.1f), 0.0f, "%")),
    entry (Param::busout,    floatParam ("busout", "Bus Output", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::eqOn,      onOffParam ("eq_on", "EQ On", true)),
    entry (Param::pushOn,    onOffParam ("push_on", "Push On", true)),
    entry (Param::spaceOn,   onOffParam ("space_on", "Space On", true)),
    entry (Param::widthOn,   onOffParam ("width_on", "Width On", true)),
    entry (Param::bypass,    onOffParam ("bypass", "Bypass", false)),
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

// "eq_" and the band word, band clamped to 0..3.
juce::String eqParameterId (int band);

// The EQ band's parameter, band clamped to 0..3.
Param eqParam (int band);

using ParameterSnapshot = talvane::dsp::ParameterSnapshot<Param, numParameters>;

// A block's channel and bus settings from the parameters' values; the group's
// and the registry's parts of the channel settings are the caller's.
dsp::ChannelSettings channelSettings (const ParameterSnapshot& snapshot) noexcept;
dsp::BusSettings busSettings (const ParameterSnapshot& snapshot) noexcept;
} // namespace fennock
