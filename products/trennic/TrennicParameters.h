#pragma once

#include "products/trennic/dsp/BandSettings.h"
#include "shared/processor/ParameterTable.h"

#include <vector>

// The equaliser's parameter table in the host's order: thirteen parameters
// for each of 24 bands, eight globals, then each band's dynamics source.
// IDs are stable: hosts, saved states and preset files use them. Values show
// the framework's own texts without units; the editor formats its own.
namespace corla
{
constexpr int numBands = 24;
constexpr int numBandMembers = 13; // the band's parameters created together, dynSource apart

// The shape and placement indexes, as corla::bell and so on.
using dsp::bell, dsp::lowShelf, dsp::highShelf, dsp::notch, dsp::highPass, dsp::lowPass;
using dsp::isGainShape;
using dsp::stereo, dsp::left, dsp::right, dsp::mid, dsp::side;

enum class Param : int
{
    band = 0, // numBandMembers per band, band by band
    output = band + numBands * numBandMembers,
    bypass,
    analyzerPrePost, // 0 Pre, 1 Post
    quality,         // 0 Zero Latency, 1 2x, 2 4x
    propQ,
    autoGain,
    monoOn,
    monoFreq,
    dynSource, // one per band, band by band
    count = dynSource + numBands
};

// The members of one band, in the order they sit in the host's list.
enum class BandMember : int
{
    active,
    on,
    gain,
    freq,
    q,
    type,
    slope,
    channel,
    dyn,
    dynThresh,
    dynRange,
    dynAttack,
    dynRelease,
    dynSource // not in the band's run: Param::dynSource + band
};

constexpr int numParameters = (int)Param::count;

// band is 0-based.
constexpr Param bandParam (int band, BandMember member)
{
    return member == BandMember::dynSource ? Param ((int)Param::dynSource + band)
                                           : Param ((int)Param::band + band * numBandMembers + (int)member);
}

inline constexpr const char* kBandTypes[] = { "Bell", "Low Shelf", "High Shelf", "Notch", "High Pass", "Low Pass" };
inline constexpr const char* kSlopes[] = { "12 dB/oct", "24 dB/oct", "48 dB/oct", "72 dB/oct", "96 dB/oct" };
inline constexpr const char* kChannels[] = { "Stereo", "Left", "Right", "Mid", "Side" };
inline constexpr const char* kQualities[] = { "Zero Latency", "2x Oversampled", "4x Oversampled" };
inline constexpr const char* kAnalyzerTaps[] = { "Pre", "Post" };
inline constexpr const char* kDynamicSources[] = { "Internal", "External" };

// One band as the default bands and the factory presets give it.
struct PresetBand
{
    float frequency; // Hz
    float gainDb;
    float q;
    int shape;     // index into kBandTypes
    int slope;     // index into kSlopes
    int placement; // index into kChannels
};

// The six bands a new instance has active: frequencies and shapes.
inline constexpr PresetBand kDefaultBands[] = {
    { 30.0f, 0.0f, 0.707f, lowShelf, 0, stereo }, { 100.0f, 0.0f, 0.707f, bell, 0, stereo },
    { 500.0f, 0.0f, 0.707f, bell, 0, stereo },    { 2500.0f, 0.0f, 0.707f, bell, 0, stereo },
    { 8000.0f, 0.0f, 0.707f, bell, 0, stereo },   { 12000.0f, 0.0f, 0.707f, highShelf, 0, stereo },
};
constexpr int numDefaultBands = (int)(sizeof (kDefaultBands) / sizeof (kDefaultBands[0]));

namespace table
{
using namespace talvane::params;

inline constexpr const char* kBandNumbers[numBands] = { "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                                        "9",  "10", "11", "12", "13", "14", "15", "16",
                                                        "17", "18", "19", "20", "21", "22", "23", "24" };

struct BandDefaults
{
    float active[numBands]{};
    float freq[numBands]{};
    float type[numBands]{};
};

constexpr BandDefaults makeBandDefaults()
{
    BandDefaults d;
    for (int i = 0; i < numBands; ++i)
    {
        const bool given = i < numDefaultBands;
        d.active[i] = given ? 1.0f : 0.0f;
        d.freq[i] = given ? kDefaultBands[i].frequency : 1000.0f;
        d.type[i] = given ? (float)kDefaultBands[i].shape : (float)bell;
    }
    return d;
}

inline constexpr BandDefaults kBandDefaults = makeBandDefaults();

// IDs number the bands from 0, names from 1.
constexpr Entry band (BandMember member, Spec spec)
{
    return namedInstances (
        repeated (bandParam (0, member), spec, numBands, member == BandMember::dynSource ? 1 : numBandMembers, 0),
        kBandNumbers);
}

// clang-format off
inline constexpr Entry kEntries[] = {
    perInstanceDefaults (band (BandMember::active, toggleParam ("band#_active", "Band # Active")), kBandDefaults.active),
    band (BandMember::on,         toggleParam ("band#_on", "Band # On", true)),
    band (BandMember::gain,       floatParam ("band#_gain", "Band # Gain", linear (-30.0f, 30.0f, 0.01f), 0.0f)),
    perInstanceDefaults (band (BandMember::freq, floatParam ("band#_freq", "Band # Freq", centred (10.0f, 30000.0f, 1000.0f), 1000.0f)),
                         kBandDefaults.freq),
    band (BandMember::q,          floatParam ("band#_q", "Band # Q", centred (0.1f, 40.0f, 0.707f), 0.707f)),
    perInstanceDefaults (band (BandMember::type, choiceParam ("band#_type", "Band # Type", choices (kBandTypes))),
                         kBandDefaults.type),
    band (BandMember::slope,      choiceParam ("band#_slope", "Band # Slope", choices (kSlopes))),
    band (BandMember::channel,    choiceParam ("band#_channel", "Band # Channel", choices (kChannels))),
    band (BandMember::dyn,        toggleParam ("band#_dyn", "Band # Dynamic")),
    band (BandMember::dynThresh,  floatParam ("band#_dynThresh", "Band # Dyn Threshold", linear (-72.0f, 0.0f, 0.1f), -24.0f)),
    band (BandMember::dynRange,   floatParam ("band#_dynRange", "Band # Dyn Range", linear (-24.0f, 24.0f, 0.1f), 0.0f)),
    band (BandMember::dynAttack,  floatParam ("band#_dynAttack", "Band # Dyn Attack", centred (0.5f, 200.0f, 20.0f), 10.0f)),
    band (BandMember::dynRelease, floatParam ("band#_dynRelease", "Band # Dyn Release", centred (5.0f, 2000.0f, 200.0f), 120.0f)),
    entry (Param::output,          floatParam ("output", "Output", linear (-24.0f, 24.0f, 0.01f), 0.0f)),
    entry (Param::bypass,          toggleParam ("bypass", "Bypass")),
    entry (Param::analyzerPrePost, choiceParam ("analyzerPrePost", "Analyzer", choices (kAnalyzerTaps), 1)),
    entry (Param::quality,         choiceParam ("quality", "Quality", choices (kQualities))),
    entry (Param::propQ,           toggleParam ("propQ", "Proportional Q")),
    entry (Param::autoGain,        toggleParam ("autoGain", "Auto Gain")),
    entry (Param::monoOn,          toggleParam ("monoOn", "Mono Maker")),
    entry (Param::monoFreq,        floatParam ("monoFreq", "Mono Below", centred (20.0f, 500.0f, 120.0f), 120.0f)),
    band (BandMember::dynSource,   choiceParam ("band#_dynSource", "Band # Dynamic Source", choices (kDynamicSources)).withVersion (2)),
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

// "band" + index + "_" + suffix: band0_gain for (0, "gain").
juce::String bandParamId (int index, const juce::String& suffix);

// "Band " + (index + 1) + " " + label: Band 1 Gain for (0, "Gain").
juce::String bandParameterName (int index, const juce::String& label);

// The choice lists the parameters use; the editor's menus show the same.
const juce::StringArray& bandTypeChoices();
const juce::StringArray& slopeChoices();
const juce::StringArray& channelChoices();
const juce::StringArray& qualityChoices();

// The six default bands, as the layout and the first factory preset take them.
const std::vector<PresetBand>& defaultBands();
} // namespace corla
