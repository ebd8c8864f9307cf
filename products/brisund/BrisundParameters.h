#pragma once

#include "shared/processor/ParameterTable.h"

// The multiband compressor's parameter table in the host's order: nine
// globals, five crossovers, then thirteen parameters for each of six bands.
// IDs are stable: hosts, saved states and preset files use them.
namespace brisund
{
constexpr int numBands = 6;
constexpr int numCrossovers = numBands - 1;
constexpr int numBandMembers = 13;

enum class Param : int
{
    inputDrive,     // brisundIn, 0..1
    inputDriveMode, // 0 Detector Only, 1 Audible Pre-Sat
    oversampling,   // 0 Off, 1 2x, 2 4x
    driveCompensation,
    lowLatency,
    outputDrive, // 0..1
    mix,         // 0..2
    outputTrim,  // dB
    lookahead,   // ms
    crossover,   // five in a row: crossover + index
    band = crossover + numCrossovers,
    count = band + numBands * numBandMembers
};

// The members of one band, in the order they sit in the host's list.
enum class BandMember : int
{
    thresh,
    ratio,
    knee,
    attack,
    release,
    makeup,
    range,
    mode,     // 0 Down, 1 Up
    detector, // 0 RMS, 1 Peak
    detHpfHz,
    on,
    solo,
    mute
};

constexpr int numParameters = (int)Param::count;

constexpr Param crossoverParam (int index)
{
    return Param ((int)Param::crossover + index);
}

// band is 0-based.
constexpr Param bandParam (int band, BandMember member)
{
    return Param ((int)Param::band + band * numBandMembers + (int)member);
}

inline constexpr const char* kInputDriveModes[] = { "Detector Only", "Audible Pre-Sat" };
inline constexpr const char* kOversamplingChoices[] = { "Off", "2x", "4x" };
inline constexpr const char* kBandModes[] = { "Down", "Up" };
inline constexpr const char* kDetectors[] = { "RMS", "Peak" };
inline constexpr float kCrossoverDefaults[numCrossovers] = { 120.0f, 350.0f, 1000.0f, 3500.0f, 10000.0f };

namespace table
{
using namespace talvane::params;

// Puts 120 Hz at the middle of the detector high-pass knob: ln 0.5 / ln 0.3.
inline constexpr float kDetectorHighPassSkew = (float)(0.69314718055994531 / 1.2039728043259361);

constexpr Entry band (BandMember member, Spec spec)
{
    return repeated (bandParam (0, member), spec, numBands, numBandMembers);
}

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::inputDrive,        floatParam ("brisundIn", "Brisunds In", linear (0.0f, 1.0f, 0.001f), 0.0f)),
    entry (Param::inputDriveMode,    choiceParam ("brisundInMode", "Brisunds In Mode", choices (kInputDriveModes))),
    entry (Param::oversampling,      choiceParam ("brisundOs", "Brisunds OS", choices (kOversamplingChoices))),
    entry (Param::driveCompensation, onOffParam ("brisundComp", "Brisunds Comp", true)),
    entry (Param::lowLatency,        onOffParam ("lowLatency", "Low Latency", false)),
    entry (Param::outputDrive,       floatParam ("brisundOut", "Brisunds Out", linear (0.0f, 1.0f, 0.001f), 0.0f)),
    entry (Param::mix,               floatParam ("mix", "Mix", linear (0.0f, 2.0f, 0.01f), 1.0f)),
    entry (Param::outputTrim,        floatParam ("outputTrim", "Output", linear (-24.0f, 24.0f, 0.1f), 0.0f)),
    entry (Param::lookahead,         floatParam ("lookaheadMs", "Lookahead", linear (0.0f, 10.0f, 0.1f), 0.0f)),
    perInstanceDefaults (repeated (Param::crossover, floatParam ("xover#", "Xover #", centred (20.0f, 20000.0f, 632.0f, 1.0f),
                                                                kCrossoverDefaults[0]), numCrossovers, 1),
                         kCrossoverDefaults),
    band (BandMember::thresh,   floatParam ("band#_thresh", "Threshold #", linear (-60.0f, 0.0f, 0.1f), -18.0f)),
    band (BandMember::ratio,    floatParam ("band#_ratio", "Ratio #", linear (1.0f, 20.0f, 0.01f), 4.0f)),
    band (BandMember::knee,     floatParam ("band#_knee", "Knee #", linear (0.0f, 12.0f, 0.1f), 0.0f)),
    band (BandMember::attack,   floatParam ("band#_attack", "Attack #", linear (0.1f, 200.0f, 0.1f), 10.0f)),
    band (BandMember::release,  floatParam ("band#_release", "Release #", linear (10.0f, 2000.0f, 1.0f), 120.0f)),
    band (BandMember::makeup,   floatParam ("band#_makeup", "Makeup #", linear (-36.0f, 36.0f, 0.1f), 0.0f)),
    band (BandMember::range,    floatParam ("band#_range", "Range #", linear (0.0f, 60.0f, 0.1f), 60.0f)),
    band (BandMember::mode,     choiceParam ("band#_mode", "Mode #", choices (kBandModes))),
    band (BandMember::detector, choiceParam ("band#_detector", "Detector #", choices (kDetectors), 1)),
    band (BandMember::detHpfHz, floatParam ("band#_detHpfHz", "Det HPF #", skewed (0.0f, 400.0f, 1.0f, kDetectorHighPassSkew), 0.0f)),
    band (BandMember::on,       onOffParam ("band#_on", "Band # On", true)),
    band (BandMember::solo,     onOffParam ("band#_solo", "Solo #", false)),
    band (BandMember::mute,     onOffParam ("band#_mute", "Mute #", false)),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in enum order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

inline const juce::String& paramId (Param p)
{
    return parameterTable().id ((int)p);
}

// "band<band + 1>_<name>": band2_ratio for (1, "ratio"). The editor builds IDs with it.
juce::String bandParamId (int band, const juce::String& name);

// "xover<index + 1>".
juce::String xoverParamId (int index);

} // namespace brisund
