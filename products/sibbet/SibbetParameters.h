#pragma once

#include "shared/processor/ParameterTable.h"

// The de-esser's parameter table: every parameter's ID, host name, range,
// default and label, in the host's order. IDs are stable: host automation,
// saved sessions, user presets and the editor's starting points use them.
namespace sibbet
{
enum class Param : int
{
    amount,
    range,
    bandLo,
    bandHi,
    style,
    speed,
    listen,
    output,
    bypass,
    thresholdMode,
    thresholdOffset,
    absThreshold,
    latencyMode,
    stereoMode,
    channelLink,
    attackTrim,
    releaseTrim,
    sensitivity,
    count
};
constexpr int numParameters = (int)Param::count;

inline constexpr const char* kStyleNames[] = { "Smooth", "Split", "Surgical" };
inline constexpr const char* kListenNames[] = { "Off", "Band", "Voice", "Removed" };
inline constexpr const char* kThresholdModeNames[] = { "Relative", "Absolute" };
inline constexpr const char* kLatencyModeNames[] = { "Precise", "Live" };
inline constexpr const char* kStereoModeNames[] = { "Stereo", "Mid Focus", "Sides" };

enum class Style : int
{
    smooth,
    split,
    surgical
};

enum class Listen : int
{
    off,
    band,
    voice,
    removed
};

enum class StereoMode : int
{
    stereo,
    midFocus,
    sides
};

// The stored absolute threshold is on the detector's raw FFT scale; its text
// is dBFS, 38 dB lower.
inline constexpr float kAbsThresholdTextOffsetDb = 38.0f;
juce::String absThresholdToText (float value, int maximumLength);
float absThresholdFromText (const juce::String& text);

// sqrt (2000 * 20000): the geometric centre of the high band edge's range.
inline constexpr float kBandHiCentreHz = 6324.5553f;

namespace table
{
using namespace talvane::params;

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::amount,          floatParam ("amount", "Amount", linear (0.0f, 150.0f, 0.1f), 100.0f, "%")),
    entry (Param::range,           floatParam ("range", "Range", linear (0.0f, 24.0f, 0.1f), 6.0f, "dB")),
    entry (Param::bandLo,          floatParam ("bandLo", "Band Low", centred (1000.0f, 16000.0f, 4000.0f, 1.0f), 4500.0f, "Hz")),
    entry (Param::bandHi,          floatParam ("bandHi", "Band High", centred (2000.0f, 20000.0f, kBandHiCentreHz, 1.0f), 10000.0f, "Hz")),
    entry (Param::style,           choiceParam ("style", "Style", choices (kStyleNames), 2)),
    entry (Param::speed,           floatParam ("speed", "Speed", linear (-50.0f, 50.0f, 0.1f), 0.0f, "%")),
    entry (Param::listen,          choiceParam ("listen", "Listen", choices (kListenNames))),
    entry (Param::output,          floatParam ("output", "Output", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::bypass,          toggleParam ("bypass", "Bypass")),
    entry (Param::thresholdMode,   choiceParam ("thresholdMode", "Threshold Mode", choices (kThresholdModeNames))),
    entry (Param::thresholdOffset, floatParam ("thresholdOffset", "Threshold Offset", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB")),
    entry (Param::absThreshold,    floatParam ("absThreshold", "Absolute Threshold", linear (-60.0f, 0.0f, 0.1f), -30.0f, "dBFS")
                                       .withText (absThresholdToText, absThresholdFromText)),
    entry (Param::latencyMode,     choiceParam ("latencyMode", "Latency Mode", choices (kLatencyModeNames))),
    entry (Param::stereoMode,      choiceParam ("stereoMode", "Stereo Mode", choices (kStereoModeNames))),
    entry (Param::channelLink,     floatParam ("channelLink", "Channel Link", linear (0.0f, 100.0f, 0.1f), 100.0f, "%")),
    entry (Param::attackTrim,      floatParam ("attackTrim", "Attack Trim", linear (-50.0f, 50.0f, 0.1f), 0.0f, "%")),
    entry (Param::releaseTrim,     floatParam ("releaseTrim", "Release Trim", linear (-50.0f, 50.0f, 0.1f), 0.0f, "%")),
    entry (Param::sensitivity,     floatParam ("sensitivity", "Sensitivity", linear (0.0f, 100.0f, 0.1f), 50.0f, "%")),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per de-esser parameter, in enum order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

inline const juce::String& paramId (Param p)
{
    return parameterTable().id ((int)p);
}

namespace params
{
// The eighteen parameters in host order, for the tree "PARAMETERS".
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
} // namespace params
} // namespace sibbet
