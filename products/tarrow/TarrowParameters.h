/*
 * Defines the delay's parameters at compile time and ties three views of them together: a position
 * in the Param enum, a string ID and a table entry with its range and default. Code that handles
 * both engines alike goes through engineParam, which turns an engine number and an EngineParam
 * into a Param by arithmetic, so the enums and kEntries must keep the same order. Static
 * assertions check the block boundaries and the table's coverage during the build. At run time
 * parameterTable gives the expanded form, from which paramId takes its strings.
 */
#pragma once

#include "products/tarrow/dsp/NoteDivisionTable.h"
#include "shared/processor/ParameterTable.h"

#include <vector>

// The delay's parameter table: engine A's 21 parameters, engine B's 21 in the
// same order, then the 13 global ones. IDs are stable: hosts store automation
// and sessions under them, and the factory bank names them.
namespace skerrow
{
// One engine's parameters in host order; also the order of EngineSettings.
enum class EngineParam : int
{
    on,
    sync,
    time,
    division,
    timeMode,
    feedback,
    character,
    age,
    noise,
    filterType,
    filterFreq,
    filterRes,
    drive,
    diffuse,
    pitch,
    pitchMode,
    depth,
    pan,
    width,
    level,
    reverse,
    count
};

// Comes to 21 and doubles as the distance between an engine A parameter and its engine B twin, so
// it grows by itself when a parameter is added before count.
constexpr int numEngineParams = (int)EngineParam::count;

// clang-format off
enum class Param : int
{
    // The values are table positions: a_on is 0, b_on 21, routing 42 and bypass 54. Both engine
    // blocks must follow EngineParam's order, because engineParam finds them by offset and not by
    // name.
    a_on, a_sync, a_time, a_division, a_timeMode, a_feedback, a_character, a_age, a_noise, a_filterType,
    a_filterFreq, a_filterRes, a_drive, a_diffuse, a_pitch, a_pitchMode, a_depth, a_pan, a_width, a_level,
    a_reverse,
    b_on, b_sync, b_time, b_division, b_timeMode, b_feedback, b_character, b_age, b_noise, b_filterType,
    b_filterFreq, b_filterRes, b_drive, b_diffuse, b_pitch, b_pitchMode, b_depth, b_pan, b_width, b_level,
    b_reverse,
    routing, swing, nudge, duckAmount, duckAttack, duckRelease, freeze, mix, mixLock, killDry, outTrim,
    globalWidth, bypass,
    count
};
// clang-format on

constexpr int numParameters = (int)Param::count;
// A parameter added to one engine but not to the other moves these boundaries and stops the build.
// Two names swapped inside a block leave the boundaries alone and pass, so that order has to be
// kept by hand.
static_assert ((int)Param::b_on == numEngineParams && (int)Param::routing == 2 * numEngineParams,
               "engine B follows engine A, the globals follow both");

// A parameter of engine 0 (A) or 1 (B).
constexpr Param engineParam (int engine, EngineParam p)
{
    // Engine 1 with EngineParam::time gives 21 + 2 = 23, which is b_time. The engine number must
    // be 0 or 1: a 2 would land on routing and the globals after it.
    return (Param)(engine * numEngineParams + (int)p);
}

// In this and the following name lists the position is the choice's number, which the defaults in
// kEntries refer to: character 1 is Tape for engine A and 2 is Bucket for engine B. Reordering a
// list changes what existing numbers mean.
inline constexpr const char* kTimeModeNames[] = { "Repitch", "Fade" };
inline constexpr const char* kCharacterNames[] = { "Studio", "Tape", "Bucket", "Ghost" };
inline constexpr const char* kFilterTypeNames[] = { "Off", "LP", "HP", "BP" };
inline constexpr const char* kPitchModeNames[] = { "Quartz", "Slide" };
inline constexpr const char* kRoutingNames[] = { "Dual", "Ping-Pong", "Serial", "Mid/Side" };

namespace table
{
using namespace talvane::params;

// Labels and count come from the division table, so a change there reaches both engines. The
// defaults 13 and 11 below are positions in it and must stay under the count.
inline constexpr Choices kDivisions{ kDivisionLabels.data(), numNoteDivisions };
// Shared by a_time and b_time, so both engines keep equal limits; their defaults of 500 and 375
// lie inside 1 to 4000.
inline constexpr Range kTimeRange = skewed (1.0f, 4000.0f, 0.0f, 0.32f);
inline constexpr Range kFilterFreqRange = skewed (20.0f, 20000.0f, 0.0f, 0.25f);
inline constexpr Range kLevelRange = skewed (-60.0f, 6.0f, 0.0f, 2.2f);
// The table counts to 100, while DelayCore clamps mix and duck amount to 0..1, so values must be
// scaled before they reach the core. A raw mix of 22 would clamp to 1 and leave no dry signal.
inline constexpr Range kPercent = linear (0.0f, 100.0f);
inline constexpr Range kBipolarPercent = linear (-100.0f, 100.0f);

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::a_on,          toggleParam ("a_on", "A Engine", true)),
    entry (Param::a_sync,        toggleParam ("a_sync", "A Sync", true)),
    entry (Param::a_time,        floatParam ("a_time", "A Time", kTimeRange, 500.0f)),
    entry (Param::a_division,    choiceParam ("a_division", "A Division", kDivisions, 13)),
    entry (Param::a_timeMode,    choiceParam ("a_timeMode", "A Time Change", choices (kTimeModeNames), 0)),
    entry (Param::a_feedback,    floatParam ("a_feedback", "A Feedback", linear (0.0f, 120.0f), 38.0f)),
    entry (Param::a_character,   choiceParam ("a_character", "A Character", choices (kCharacterNames), 1)),
    entry (Param::a_age,         floatParam ("a_age", "A Age", kPercent, 30.0f)),
    entry (Param::a_noise,       toggleParam ("a_noise", "A Noise", true)),
    entry (Param::a_filterType,  choiceParam ("a_filterType", "A Filter", choices (kFilterTypeNames), 0)),
    entry (Param::a_filterFreq,  floatParam ("a_filterFreq", "A Filter Freq", kFilterFreqRange, 2000.0f)),
    entry (Param::a_filterRes,   floatParam ("a_filterRes", "A Resonance", kPercent, 15.0f)),
    entry (Param::a_drive,       floatParam ("a_drive", "A Drive", kPercent, 12.0f)),
    entry (Param::a_diffuse,     floatParam ("a_diffuse", "A Diffuse", kPercent, 8.0f)),
    entry (Param::a_pitch,       floatParam ("a_pitch", "A Pitch", linear (-24.0f, 24.0f, 0.01f), 0.0f)),
    entry (Param::a_pitchMode,   choiceParam ("a_pitchMode", "A Pitch Mode", choices (kPitchModeNames), 0)),
    entry (Param::a_depth,       floatParam ("a_depth", "A Depth", kBipolarPercent, 25.0f)),
    entry (Param::a_pan,         floatParam ("a_pan", "A Pan", kBipolarPercent, 0.0f)),
    entry (Param::a_width,       floatParam ("a_width", "A Width", linear (0.0f, 200.0f), 100.0f)),
    entry (Param::a_level,       floatParam ("a_level", "A Level", kLevelRange, 0.0f)),
    entry (Param::a_reverse,     toggleParam ("a_reverse", "A Reverse", false)),

    entry (Param::b_on,          toggleParam ("b_on", "B Engine", true)),
    entry (Param::b_sync,        toggleParam ("b_sync", "B Sync", true)),
    entry (Param::b_time,        floatParam ("b_time", "B Time", kTimeRange, 375.0f)),
    entry (Param::b_division,    choiceParam ("b_division", "B Division", kDivisions, 11)),
    entry (Param::b_timeMode,    choiceParam ("b_timeMode", "B Time Change", choices (kTimeModeNames), 0)),
    entry (Param::b_feedback,    floatParam ("b_feedback", "B Feedback", linear (0.0f, 120.0f), 25.0f)),
    entry (Param::b_character,   choiceParam ("b_character", "B Character", choices (kCharacterNames), 2)),
    entry (Param::b_age,         floatParam ("b_age", "B Age", kPercent, 35.0f)),
    entry (Param::b_noise,       toggleParam ("b_noise", "B Noise", true)),
    entry (Param::b_filterType,  choiceParam ("b_filterType", "B Filter", choices (kFilterTypeNames), 0)),
    entry (Param::b_filterFreq,  floatParam ("b_filterFreq", "B Filter Freq", kFilterFreqRange, 2000.0f)),
    entry (Param::b_filterRes,   floatParam ("b_filterRes", "B Resonance", kPercent, 15.0f)),
    entry (Param::b_drive,       floatParam ("b_drive", "B Drive", kPercent, 8.0f)),
    entry (Param::b_diffuse,     floatParam ("b_diffuse", "B Diffuse", kPercent, 0.0f)),
    entry (Param::b_pitch,       floatParam ("b_pitch", "B Pitch", linear (-24.0f, 24.0f, 0.01f), 0.0f)),
    entry (Param::b_pitchMode,   choiceParam ("b_pitchMode", "B Pitch Mode", choices (kPitchModeNames), 0)),
    entry (Param::b_depth,       floatParam ("b_depth", "B Depth", kBipolarPercent, -15.0f)),
    entry (Param::b_pan,         floatParam ("b_pan", "B Pan", kBipolarPercent, 0.0f)),
    entry (Param::b_width,       floatParam ("b_width", "B Width", linear (0.0f, 200.0f), 100.0f)),
    entry (Param::b_level,       floatParam ("b_level", "B Level", kLevelRange, -3.0f)),
    entry (Param::b_reverse,     toggleParam ("b_reverse", "B Reverse", false)),

    entry (Param::routing,       choiceParam ("routing", "Routing", choices (kRoutingNames), 0)),
    entry (Param::swing,         floatParam ("swing", "Swing", linear (50.0f, 75.0f), 50.0f)),
    entry (Param::nudge,         floatParam ("nudge", "Nudge", linear (-30.0f, 30.0f), 0.0f)),
    entry (Param::duckAmount,    floatParam ("duckAmount", "Duck", kPercent, 0.0f)),
    entry (Param::duckAttack,    floatParam ("duckAttack", "Duck Attack", skewed (0.1f, 100.0f, 0.0f, 0.4f), 5.0f)),
    entry (Param::duckRelease,   floatParam ("duckRelease", "Duck Release", skewed (20.0f, 2000.0f, 0.0f, 0.4f), 250.0f)),
    entry (Param::freeze,        toggleParam ("freeze", "Freeze", false)),
    entry (Param::mix,           floatParam ("mix", "Mix", kPercent, 22.0f)),
    entry (Param::mixLock,       toggleParam ("mixLock", "Mix Lock", false)),
    entry (Param::killDry,       toggleParam ("killDry", "Kill Dry", false)),
    entry (Param::outTrim,       floatParam ("outTrim", "Output", linear (-24.0f, 24.0f), 0.0f)),
    entry (Param::globalWidth,   floatParam ("globalWidth", "Stereo Width", linear (0.0f, 200.0f), 100.0f)),
    entry (Param::bypass,        toggleParam ("bypass", "Bypass", false)),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per delay parameter, in enum order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

// The reference points into the static table, so it outlives the call. The first use anywhere
// builds that table, which makes it a poor moment for the audio thread.
inline const juce::String& paramId (Param p)
{
    return parameterTable().id ((int)p);
}

// "a_" or "b_" followed by the suffix: an engine's parameter ID.
juce::String engineParamId (int engine, const juce::String& suffix);

// One tempo division as the editor and the echo stage show it.
struct NoteDivision
{
    juce::String label;
    // A length as a fraction of a whole note, independent of tempo: a quarter note is 0.25.
    double wholeNotes = 0.0;
};

// The 21 divisions in choice order, built once on first use.
const std::vector<NoteDivision>& noteDivisions();
} // namespace skerrow
