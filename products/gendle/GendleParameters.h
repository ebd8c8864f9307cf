/*
 * Describes the parameters at compile time, tying an enum position to an ID, a name, a range or
 * choice list and a default. The enum value doubles as the index into the expanded table, which
 * paramId uses to find an ID. The static_assert stops the build when an entry is absent or out of
 * order, so a new parameter needs an enumerator before count and an entry at the same place in the
 * table.
 */
#pragma once

#include "shared/processor/ParameterTable.h"

// The compressor's eighteen parameters in host order. IDs are stable: hosts,
// saved states, factory programs and user presets use them.
namespace gendle
{
enum class Param : int
{
    mode, // CompressorMode: 0 FET, 1 Opto, 2 Tube, 3 Clean
    input,
    threshold,
    fetRatio, // FetRatio: 4:1, 8:1, 12:1, 20:1, ALL
    ratio,
    peakReduction,
    attack,
    release,
    autoRelease,
    knee,
    mix,
    output,
    autoGain,
    scHpf,
    extSc,
    scListen,
    link,
    bypass,
    // Has to stay last, since numParameters is taken from it: mode is 0 and bypass 17, which makes
    // this 18.
    count
};

constexpr int numParameters = (int)Param::count;

// A choice is held as its index, so reordering these names would change what factory programs
// select. The table's default of 3 is Clean.
inline constexpr const char* kModeChoices[] = { "FET", "Opto", "Tube", "Clean" };
// The index runs from 0 to 4; the "Drums - All-Buttons Crush" program picks ALL with 4.
inline constexpr const char* kFetRatioChoices[] = { "4:1", "8:1", "12:1", "20:1", "ALL" };

namespace table
{
using namespace talvane::params;

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::mode,          choiceParam ("mode", "Mode", choices (kModeChoices), 3)),
    entry (Param::input,         floatParam ("input", "Input", linear (-24.0f, 24.0f, 0.1f), 0.0f)),
    entry (Param::threshold,     floatParam ("threshold", "Threshold", linear (-60.0f, 0.0f, 0.1f), -18.0f)),
    entry (Param::fetRatio,      choiceParam ("fetRatio", "FET Ratio", choices (kFetRatioChoices))),
    entry (Param::ratio,         floatParam ("ratio", "Ratio", centred (1.1f, 20.0f, 4.0f, 0.01f), 4.0f)),
    entry (Param::peakReduction, floatParam ("peakReduction", "Peak Reduction", linear (0.0f, 100.0f, 0.5f), 40.0f)),
    entry (Param::attack,        floatParam ("attack", "Attack", linear (0.0f, 100.0f, 0.1f), 35.0f)),
    entry (Param::release,       floatParam ("release", "Release", linear (0.0f, 100.0f, 0.1f), 50.0f)),
    entry (Param::autoRelease,   onOffParam ("autoRelease", "Auto Release")),
    entry (Param::knee,          floatParam ("knee", "Knee", linear (0.0f, 24.0f, 0.1f), 6.0f)),
    entry (Param::mix,           floatParam ("mix", "Mix", linear (0.0f, 100.0f, 0.5f), 100.0f)),
    entry (Param::output,        floatParam ("output", "Output", linear (-24.0f, 24.0f, 0.1f), 0.0f)),
    entry (Param::autoGain,      onOffParam ("autoGain", "Auto Gain")),
    entry (Param::scHpf,         floatParam ("scHpf", "SC HPF", centred (20.0f, 500.0f, 80.0f, 1.0f), 20.0f)),
    entry (Param::extSc,         onOffParam ("extSc", "Ext Sidechain")),
    entry (Param::scListen,      onOffParam ("scListen", "SC Listen")),
    entry (Param::link,          floatParam ("link", "Stereo Link", linear (0.0f, 100.0f, 1.0f), 100.0f)),
    entry (Param::bypass,        onOffParam ("bypass", "Bypass")),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in enum order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

// Pass a real parameter: count has no entry in the table.
inline const juce::String& paramId (Param p)
{
    return parameterTable().id ((int)p);
}
} // namespace gendle
