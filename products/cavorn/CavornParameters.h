/*
 * Describes the reverb's parameters as compile-time data and gives access to the expanded result.
 * The name arrays supply the choice texts and decay band names, kEntries ties each Param to its
 * ID, range and default, and a static_assert stops the build if the entries do not cover the enum
 * in order. parameterTable() expands the entries at run time, and paramId looks up an ID there by
 * enum position. A new parameter therefore needs its enum value and its entry at the same
 * position.
 */
#pragma once

#include "shared/dsp/reverb/ReverbParams.h"
#include "shared/processor/ParameterTable.h"

// The reverb's parameter table: every parameter's ID, host name, range,
// default and label, in the host's order. IDs are stable: hosts store
// automation and sessions under them.
namespace cavorn
{
using Param = dsp::ReverbParam;
using dsp::decayBandParam;
using dsp::numDecayBands;
// Relies on count being the enum's last value, with the values before it numbered from 0 without
// gaps.
constexpr int numParameters = (int)Param::count;

// A text's position is the parameter's value, and Space below lists the same order. Reordering the
// texts would make saved sessions and presets select another space.
inline constexpr const char* kSpaceNames[] = { "Hall",     "Chamber",   "Plate",  "Room",
                                               "Ambience", "Cathedral", "Nonlin", "Cavorn" };
inline constexpr const char* kEraNames[] = { "Modern", "Classic", "Vintage" };
// "Off" has to stay first: index 0 is the default, and the preset loader writes 0 to turn sync
// off.
inline constexpr const char* kSyncNames[] = { "Off", "1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8", "1/8D", "1/4" };
inline constexpr const char* kIntervalNames[] = { "Octave Up", "Fifth Up", "Octave+Fifth", "Octave Down", "Detune" };
// One name for each decay band, in band order: the first belongs to "decayBand0" and the last to
// "decayBand5".
inline constexpr const char* kDecayBandNames[] = { "Decay Low",      "Decay Low Mid", "Decay Mid",
                                                   "Decay High Mid", "Decay High",    "Decay Air" };

// The spaces by their choice index.
enum class Space : int
{
    hall,
    chamber,
    plate,
    room,
    ambience,
    cathedral,
    nonlin,
    cavorn
};

// The eras by their choice index, in the order of kEraNames. Nothing checks the two against each
// other, so they have to be changed together.
enum class Era : int
{
    modern,
    classic,
    vintage
};

namespace table
{
using namespace talvane::params;

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::space,          choiceParam ("space", "Space", choices (kSpaceNames))),
    entry (Param::decay,          floatParam ("decay", "Decay", centred (0.1f, 60.0f, 2.0f), 2.0f, "s")),
    entry (Param::size,           floatParam ("size", "Size", linear (50.0f, 200.0f, 1.0f), 100.0f, "%")),
    entry (Param::predelay,       floatParam ("predelay", "Predelay", centred (0.0f, 500.0f, 60.0f), 20.0f, "ms")),
    entry (Param::predelaySync,   choiceParam ("predelaySync", "Predelay Sync", choices (kSyncNames))),
    entry (Param::bloom,          floatParam ("bloom", "Bloom", linear (0.0f, 100.0f, 0.1f), 50.0f, "%")),
    entry (Param::diffusion,      floatParam ("diffusion", "Diffusion", linear (0.0f, 100.0f, 0.1f), 75.0f, "%")),
    entry (Param::modRate,        floatParam ("modRate", "Mod Rate", centred (0.1f, 5.0f, 0.6f), 0.6f, "Hz")),
    entry (Param::modDepth,       floatParam ("modDepth", "Mod Depth", linear (0.0f, 100.0f, 0.1f), 35.0f, "%")),
    entry (Param::earlyLate,      floatParam ("earlyLate", "Early/Late", linear (0.0f, 100.0f, 0.1f), 65.0f, "%")),
    entry (Param::era,            choiceParam ("era", "Era", choices (kEraNames))),
    namedInstances (repeated (Param::decayBand, floatParam ("decayBand#", "#", centred (0.25f, 4.0f, 1.0f), 1.0f, "x"),
                              numDecayBands, 1, 0), kDecayBandNames),
    entry (Param::freeze,         toggleParam ("freeze", "Freeze")),
    entry (Param::lowCut,         floatParam ("lowCut", "Low Cut", centred (20.0f, 1000.0f, 150.0f), 20.0f, "Hz")),
    entry (Param::highCut,        floatParam ("highCut", "High Cut", centred (1000.0f, 20000.0f, 6000.0f), 20000.0f, "Hz")),
    entry (Param::loTone,         floatParam ("loTone", "Lo Tone", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::hiTone,         floatParam ("hiTone", "Hi Tone", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::duckAmount,     floatParam ("duckAmount", "Duck", linear (0.0f, 100.0f, 0.1f), 0.0f, "%")),
    entry (Param::duckAttack,     floatParam ("duckAttack", "Duck Attack", centred (1.0f, 100.0f, 10.0f), 10.0f, "ms")),
    entry (Param::duckRelease,    floatParam ("duckRelease", "Duck Release", centred (20.0f, 2000.0f, 400.0f), 400.0f, "ms")),
    entry (Param::cavornBloom,    floatParam ("cavornBloom", "Cavorn Bloom", linear (0.0f, 100.0f, 0.1f), 25.0f, "%")),
    entry (Param::cavornInterval, choiceParam ("cavornInterval", "Interval", choices (kIntervalNames))),
    entry (Param::cavornDecay,    floatParam ("cavornDecay", "Cavorn Decay", linear (0.0f, 100.0f, 0.1f), 40.0f, "%")),
    entry (Param::cavornTone,     floatParam ("cavornTone", "Cavorn Tone", linear (-100.0f, 100.0f, 0.5f), 0.0f)),
    entry (Param::width,          floatParam ("width", "Width", linear (0.0f, 200.0f, 0.5f), 100.0f, "%")),
    entry (Param::mix,            floatParam ("mix", "Mix", linear (0.0f, 100.0f, 0.1f), 25.0f, "%")),
    entry (Param::outTrim,        floatParam ("outTrim", "Output", linear (-24.0f, 24.0f, 0.1f), 0.0f, "dB")),
    entry (Param::bypass,         toggleParam ("bypass", "Bypass")),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per reverb parameter, in enum order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

inline const juce::String& paramId (Param p)
{
    // The enum value serves directly as the table position, which holds because the static_assert
    // above keeps the entries in enum order.
    return parameterTable().id ((int)p);
}

// A choice parameter's texts, or a name list of the table, as the editor shows them.
juce::StringArray nameList (const char* const* names, int count);

// Takes the length from the array's type, so the count cannot drift when a name is added. It works
// only on a real array; a plain pointer needs the overload with an explicit count.
template <std::size_t N> juce::StringArray nameList (const char* const (&names)[N])
{
    return nameList (names, (int)N);
}
} // namespace cavorn
