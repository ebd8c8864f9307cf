/*
 * Defines the parameters at compile time and ties each place in the Param enum to an ID, range,
 * default and texts. Repeated groups (note switches, EQ bands, compressors) take up runs of
 * consecutive positions, which eqParam, compParam and tuneNoteParam turn into Param values. The
 * make helpers build specs, kEntries pairs them with positions, and parameterTable expands the '#'
 * templates into single parameters at run time. A static_assert checks that the entries cover the
 * positions, so enum and table have to change together.
 */
#pragma once

#include "products/daskel/DaskelValueTexts.h"
#include "shared/processor/ParameterTable.h"

// The vocal chain's 131 parameters in the host's order, with their IDs,
// names, ranges, defaults and texts. IDs are stable: host automation, saved
// sessions, user presets, factory chains and the fit all use them.
namespace daskel
{
// Sizes of the repeated groups; the enum's spacing and the per-instance default lists depend on
// them.
constexpr int numEqBands = 5;
// The step between bands, so it has to equal the number of EqMember entries.
constexpr int numEqMembers = 4;
constexpr int numCompressors = 2;
// Same rule for CompMember, which has 11 entries.
constexpr int numCompressorMembers = 11;
// One switch per semitone, matching the twelve names in kKeys.
constexpr int numTuneNotes = 12;

// Each value is a position in the table and in the host's order, so an entry added in the middle
// moves all the later ones.
enum class Param : int
{
    mode, // 0 Track, 1 Mix
    inGain,
    outGain,
    bypass,
    gmBypass,
    matchAmount,
    // Scales tuneAmount and, above 0.5 from dspRevision 2 on, also moves speed and humanize.
    macroTune,
    // Scales dhAmt and deAmt, and from dspRevision 2 also breathAmt and cleanAmt.
    macroClean,
    // Scales the five EQ gains and airAmt.
    macroTone,
    // Scales both compressor amounts and satDrive.
    macroBody,
    // Scales dlyMix and revMix.
    macroSpace,
    // Scales riderRange. Like the other macros it defaults to 0.5, where macroScale returns the
    // setting unchanged.
    macroLevel,
    inHpOn,
    inHpFreq,
    gateOn,
    gateThresh,
    gateRange,
    gateRelease,
    breathOn,
    breathAmt,
    breathSens,
    cleanOn,
    cleanAmt,
    tuneOn,
    tunePath, // 0 Classic, 1 Natural
    // Index into kKeys, 0 being C.
    tuneKey,
    tuneScale,
    tuneAmount,
    tuneSpeed,
    tuneHumanize,
    tuneThroat,
    // Takes positions 31 to 42; only the first has a name, the rest come from tuneNoteParam.
    tuneNote,                                 // twelve switches, C first
    // Starts at 43 and fills 20 positions band by band, so one band's four members lie together.
    eq = tuneNote + numTuneNotes,             // five bands of EqMember
    // Position 63. The name after a run needs an explicit value, or it would continue from the
    // run's first position.
    eq1Type = eq + numEqBands * numEqMembers, // 0 Shelf, 1 Bell, 2 Cut
    // Bands 2 to 4 have no type parameter.
    eq5Type,
    dhOn,
    dhAmt,
    dhSpeed,
    deOn,
    deAmt,
    deFreq,
    deListen,
    // Starts at 72 and takes 22 positions, all of unit 0 before unit 1.
    comp, // FET then Opto, CompMember each
    // Position 94, the first after both compressors.
    satOn = comp + numCompressors * numCompressorMembers,
    satType,
    satDrive,
    satTone,
    satMix,
    airOn,
    airAmt,
    airFreq,
    dblOn,
    dblVoices, // 0 "2", 1 "4"
    dblDetune,
    dblTime,
    dblFormant,
    dblWidth,
    dblLevel,
    dlyOn,
    // Index into kDelaySyncs, whose last entry is Free.
    dlySync,
    dlyTimeMs,
    dlyFeedback,
    dlyTone,
    dlyPingPong,
    dlyMix,
    dlyDuck,
    revOn,
    revSpace,
    revDecay,
    revPreDelay,
    revTone,
    revWidth,
    revMix,
    revDuck,
    riderOn,
    riderTarget,
    riderSpeed,
    riderRange,
    limOn,
    limCeiling,
    // Has to stay last: its value is the number of parameters, not a parameter.
    count
};

// The order is the offset within a band, so gain lies 2 past the band's start.
enum class EqMember : int
{
    on,
    freq,
    gain,
    q
};

// Offsets within one unit's run, with ratio at 6 and scHp at 10.
enum class CompMember : int
{
    on,
    amount,
    speed,
    blend,
    manual,
    thresh,
    ratio,
    knee,
    attack,
    release,
    scHp
};

// Checked against kEntries by the static_assert after the table.
constexpr int numParameters = (int)Param::count;

// band is 0-based.
constexpr Param eqParam (int band, EqMember member)
{
    // Band 2 gain is 43 + 2 * 4 + 2 = 53. Nothing checks the range: band 5 with member on would
    // give 63, which is eq1Type.
    return Param ((int)Param::eq + band * numEqMembers + (int)member);
}

// unit is 0 (FET) or 1 (Opto).
constexpr Param compParam (int unit, CompMember member)
{
    // Unit 1 ratio is 72 + 11 + 6 = 89. Unit 2 with member on would land on satOn.
    return Param ((int)Param::comp + unit * numCompressorMembers + (int)member);
}

// note runs from 0 for C to 11 for B, so 7, G, gives 38.
constexpr Param tuneNoteParam (int note)
{
    return Param ((int)Param::tuneNote + note);
}

// In this and the lists below that serve choice parameters, a label's place is the parameter's
// value, which the push methods hand on as an int. Reordering or inserting labels changes what
// saved settings mean.
inline constexpr const char* kModes[] = { "Track", "Mix" };
inline constexpr const char* kTunePaths[] = { "Classic", "Natural" };
// Also names the note switches, so its order has to stay chromatic from C.
inline constexpr const char* kKeys[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
inline constexpr const char* kScales[] = { "Chromatic",        "Major",           "Minor",
                                           "Harmonic Minor",   "Dorian",          "Mixolydian",
                                           "Major Pentatonic", "Minor Pentatonic" };
// Shared by eq1Type and eq5Type.
inline constexpr const char* kEqTypes[] = { "Shelf", "Bell", "Cut" };
// Not a choice list: these supply the '#' in compressor names, so "# Ratio" becomes "FET Ratio".
inline constexpr const char* kCompressorNames[] = { "FET", "Opto" };
inline constexpr const char* kSaturationTypes[] = { "Tape", "Tube", "Present" };
inline constexpr const char* kDoublerVoices[] = { "2", "4" };
// dlySync defaults to index 4, a quarter note.
inline constexpr const char* kDelaySyncs[] = { "Slap 80", "Slap 120", "1/8", "1/8 Dot", "1/4", "1/2", "Free" };
inline constexpr const char* kSpaces[] = { "Booth", "Plate", "Room", "Hall", "Chamber" };

// Indexed by band, and used instead of the single default written in the repeated entry. A list
// with too few values would still compile and leave zeros at the end.
inline constexpr float kEqFreqDefaults[numEqBands] = { 120.0f, 350.0f, 1200.0f, 4000.0f, 10000.0f };
// Indexed by unit, like the four lists after it: FET starts at 0.35, Opto at 0.30.
inline constexpr float kCompAmountDefaults[numCompressors] = { 0.35f, 0.30f };
inline constexpr float kCompSpeedDefaults[numCompressors] = { 0.7f, 0.3f };
// Both lie inside the ratio entry's range of 1.5 to 20.
inline constexpr float kCompRatioDefaults[numCompressors] = { 4.0f, 2.5f };
inline constexpr float kCompAttackDefaults[numCompressors] = { 1.0f, 10.0f };
inline constexpr float kCompReleaseDefaults[numCompressors] = { 120.0f, 400.0f };

namespace params
{
using namespace talvane::params;

// A float with the value text its ID calls for (valueTextKindFor) and the typed entry back.
using TextFunction = juce::String (*) (float, int);
using ParseFunction = ParseText;

// Indexed by the numeric value of ValueTextKind, so the order has to follow that enum, and
// kParseFunctions has to match it row for row.
inline constexpr TextFunction kTextFunctions[] = {
    textFor<ValueTextKind::ratio>,   textFor<ValueTextKind::loudness>,     textFor<ValueTextKind::rate>,
    textFor<ValueTextKind::decibel>, textFor<ValueTextKind::milliseconds>, textFor<ValueTextKind::frequency>,
    textFor<ValueTextKind::seconds>, textFor<ValueTextKind::cents>,        textFor<ValueTextKind::match>,
    textFor<ValueTextKind::eqQ>,     textFor<ValueTextKind::percent>,
};
inline constexpr ParseFunction kParseFunctions[] = {
    parseFor<ValueTextKind::ratio>,   parseFor<ValueTextKind::loudness>,     parseFor<ValueTextKind::rate>,
    parseFor<ValueTextKind::decibel>, parseFor<ValueTextKind::milliseconds>, parseFor<ValueTextKind::frequency>,
    parseFor<ValueTextKind::seconds>, parseFor<ValueTextKind::cents>,        parseFor<ValueTextKind::match>,
    parseFor<ValueTextKind::eqQ>,     parseFor<ValueTextKind::percent>,
};
// The arrays take their size from their lists, so a kind added without a function stops the build.
// A swapped order would still pass.
static_assert (std::size (kTextFunctions) == (size_t)ValueTextKind::count);
static_assert (std::size (kParseFunctions) == (size_t)ValueTextKind::count);

// The kind comes from the ID alone, so renaming an ID can change how its value is shown and typed
// in. kEntries is constexpr, so the lookup runs at compile time and an index past the arrays fails
// the build. For repeated entries the ID seen here still holds its '#'.
constexpr Spec makeFloat (const char* id, const char* name, Range range, float defaultValue)
{
    const auto kind = (size_t)valueTextKindFor (id);
    return floatParam (id, name, range, defaultValue)
        .withText (kTextFunctions[kind], nullptr)
        .withParser (kParseFunctions[kind]);
}

// Sets only the parser for typed text; the shown text stays what toggleParam gives.
constexpr Spec makeBool (const char* id, const char* name, bool defaultOn)
{
    return toggleParam (id, name, defaultOn).withParser (parseSwitchText);
}

// defaultIndex counts from 0 in list: mode's 1 is Mix, revSpace's 1 is Plate.
constexpr Spec makeChoice (const char* id, const char* name, Choices list, int defaultIndex)
{
    return choiceParam (id, name, list, defaultIndex).withParser (parseChoiceText);
}

// The stepped and centred ranges the table uses (a centred range puts that
// value at half travel).
constexpr Range stepped (float minimum, float maximum, float step)
{
    // step is in the parameter's own unit, such as 0.01 dB for the input gain.
    return linear (minimum, maximum, step);
}

// Suits frequencies: the EQ's centre of 632 is close to the geometric mean of 20 and 20000, so the
// five octaves below it get as much travel as the five above.
constexpr Range centredRange (float minimum, float maximum, float centre)
{
    return centred (minimum, maximum, centre);
}

// One spec stands for all five bands. Band 0's position plus steps of 4 gives the rest: gain lands
// on 45, 49, 53, 57 and 61.
constexpr Entry eqEntry (EqMember member, Spec spec)
{
    return repeated (eqParam (0, member), spec, numEqBands, numEqMembers);
}

// Steps by 11 between the units, so ratio lands on 78 and 89. The ID keeps a number while the name
// gets a word: c1Ratio beside FET Ratio.
constexpr Entry compEntry (CompMember member, Spec spec)
{
    return namedInstances (repeated (compParam (0, member), spec, numCompressors, numCompressorMembers),
                           kCompressorNames);
}

// clang-format off
inline constexpr Entry kEntries[] = {
    entry (Param::mode,         makeChoice ("mode", "Mode", choices (kModes), 1)),
    entry (Param::inGain,       makeFloat ("inGain", "Input Gain", stepped (-24.0f, 24.0f, 0.01f), 0.0f)),
    entry (Param::outGain,      makeFloat ("outGain", "Output Gain", stepped (-24.0f, 24.0f, 0.01f), 0.0f)),
    entry (Param::bypass,       makeBool ("bypass", "Bypass", false)),
    entry (Param::gmBypass,     makeBool ("gmBypass", "Gain-Matched Bypass", false)),
    entry (Param::matchAmount,  makeFloat ("matchAmount", "Match Amount", stepped (0.0f, 150.0f, 0.1f), 100.0f)),
    entry (Param::macroTune,    makeFloat ("macroTune", "Tune", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::macroClean,   makeFloat ("macroClean", "Clean", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::macroTone,    makeFloat ("macroTone", "Tone", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::macroBody,    makeFloat ("macroBody", "Body", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::macroSpace,   makeFloat ("macroSpace", "Space", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::macroLevel,   makeFloat ("macroLevel", "Level", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::inHpOn,       makeBool ("inHpOn", "HP Filter", true)),
    entry (Param::inHpFreq,     makeFloat ("inHpFreq", "HP Frequency", centredRange (20.0f, 400.0f, 90.0f), 80.0f)),
    entry (Param::gateOn,       makeBool ("gateOn", "Gate", false)),
    entry (Param::gateThresh,   makeFloat ("gateThresh", "Gate Threshold", stepped (-80.0f, 0.0f, 0.1f), -55.0f)),
    entry (Param::gateRange,    makeFloat ("gateRange", "Gate Range", stepped (0.0f, 40.0f, 0.1f), 18.0f)),
    entry (Param::gateRelease,  makeFloat ("gateRelease", "Gate Release", centredRange (20.0f, 500.0f, 100.0f), 120.0f)),
    entry (Param::breathOn,     makeBool ("breathOn", "Breath Control", true)),
    entry (Param::breathAmt,    makeFloat ("breathAmt", "Breath Amount", stepped (0.0f, 1.0f, 0.001f), 0.4f)),
    entry (Param::breathSens,   makeFloat ("breathSens", "Breath Sensitivity", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::cleanOn,      makeBool ("cleanOn", "Cleanup", false)),
    entry (Param::cleanAmt,     makeFloat ("cleanAmt", "Cleanup Amount", stepped (0.0f, 1.0f, 0.001f), 0.3f)),
    entry (Param::tuneOn,       makeBool ("tuneOn", "Tune", true)),
    entry (Param::tunePath,     makeChoice ("tunePath", "Tune Path", choices (kTunePaths), 1)),
    entry (Param::tuneKey,      makeChoice ("tuneKey", "Key", choices (kKeys), 0)),
    entry (Param::tuneScale,    makeChoice ("tuneScale", "Scale", choices (kScales), 0)),
    entry (Param::tuneAmount,   makeFloat ("tuneAmount", "Correction", stepped (0.0f, 1.0f, 0.001f), 1.0f)),
    entry (Param::tuneSpeed,    makeFloat ("tuneSpeed", "Retune Speed", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::tuneHumanize, makeFloat ("tuneHumanize", "Humanize", stepped (0.0f, 1.0f, 0.001f), 0.3f)),
    entry (Param::tuneThroat,   makeFloat ("tuneThroat", "Throat", stepped (-1.0f, 1.0f, 0.001f), 0.0f)),
    namedInstances (repeated (Param::tuneNote, makeBool ("tuneNote#", "Note #", true), numTuneNotes, 1, 0), kKeys),
    eqEntry (EqMember::on,      makeBool ("eq#On", "EQ #", false)),
    perInstanceDefaults (eqEntry (EqMember::freq, makeFloat ("eq#Freq", "EQ # Frequency",
                                                             centredRange (20.0f, 20000.0f, 632.0f), 120.0f)),
                         kEqFreqDefaults),
    eqEntry (EqMember::gain,    makeFloat ("eq#Gain", "EQ # Gain", stepped (-15.0f, 15.0f, 0.01f), 0.0f)),
    eqEntry (EqMember::q,       makeFloat ("eq#Q", "EQ # Q", centredRange (0.3f, 10.0f, 1.73f), 0.9f)),
    entry (Param::eq1Type,      makeChoice ("eq1Type", "EQ 1 Type", choices (kEqTypes), 0)),
    entry (Param::eq5Type,      makeChoice ("eq5Type", "EQ 5 Type", choices (kEqTypes), 0)),
    entry (Param::dhOn,         makeBool ("dhOn", "De-Harsh", true)),
    entry (Param::dhAmt,        makeFloat ("dhAmt", "De-Harsh Amount", stepped (0.0f, 1.0f, 0.001f), 0.35f)),
    entry (Param::dhSpeed,      makeFloat ("dhSpeed", "De-Harsh Speed", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::deOn,         makeBool ("deOn", "De-Ess", true)),
    entry (Param::deAmt,        makeFloat ("deAmt", "De-Ess Amount", stepped (0.0f, 1.0f, 0.001f), 0.4f)),
    entry (Param::deFreq,       makeFloat ("deFreq", "De-Ess Frequency", centredRange (3000.0f, 12000.0f, 6000.0f), 6500.0f)),
    entry (Param::deListen,     makeBool ("deListen", "De-Ess Listen", false)),
    compEntry (CompMember::on,      makeBool ("c#On", "#", true)),
    perInstanceDefaults (compEntry (CompMember::amount, makeFloat ("c#Amount", "# Amount", stepped (0.0f, 1.0f, 0.001f), 0.35f)),
                         kCompAmountDefaults),
    perInstanceDefaults (compEntry (CompMember::speed, makeFloat ("c#Speed", "# Speed", stepped (0.0f, 1.0f, 0.001f), 0.7f)),
                         kCompSpeedDefaults),
    compEntry (CompMember::blend,   makeFloat ("c#Blend", "# Blend", stepped (0.0f, 1.0f, 0.001f), 1.0f)),
    compEntry (CompMember::manual,  makeBool ("c#Manual", "# Manual", false)),
    compEntry (CompMember::thresh,  makeFloat ("c#Thresh", "# Threshold", stepped (-60.0f, 0.0f, 0.1f), -24.0f)),
    perInstanceDefaults (compEntry (CompMember::ratio, makeFloat ("c#Ratio", "# Ratio", centredRange (1.5f, 20.0f, 4.0f), 4.0f)),
                         kCompRatioDefaults),
    compEntry (CompMember::knee,    makeFloat ("c#Knee", "# Knee", stepped (0.0f, 24.0f, 0.1f), 6.0f)),
    perInstanceDefaults (compEntry (CompMember::attack, makeFloat ("c#Attack", "# Attack", centredRange (0.1f, 100.0f, 5.0f), 1.0f)),
                         kCompAttackDefaults),
    perInstanceDefaults (compEntry (CompMember::release, makeFloat ("c#Release", "# Release", centredRange (20.0f, 2000.0f, 250.0f), 120.0f)),
                         kCompReleaseDefaults),
    compEntry (CompMember::scHp,    makeFloat ("c#ScHp", "# SC High-Pass", centredRange (20.0f, 500.0f, 100.0f), 100.0f)),
    entry (Param::satOn,        makeBool ("satOn", "Saturation", true)),
    entry (Param::satType,      makeChoice ("satType", "Saturation Type", choices (kSaturationTypes), 1)),
    entry (Param::satDrive,     makeFloat ("satDrive", "Drive", stepped (0.0f, 1.0f, 0.001f), 0.25f)),
    entry (Param::satTone,      makeFloat ("satTone", "Saturation Tone", stepped (-1.0f, 1.0f, 0.001f), 0.0f)),
    entry (Param::satMix,       makeFloat ("satMix", "Saturation Mix", stepped (0.0f, 1.0f, 0.001f), 1.0f)),
    entry (Param::airOn,        makeBool ("airOn", "Air", true)),
    entry (Param::airAmt,       makeFloat ("airAmt", "Air Amount", stepped (0.0f, 1.0f, 0.001f), 0.3f)),
    entry (Param::airFreq,      makeFloat ("airFreq", "Air Frequency", centredRange (8000.0f, 16000.0f, 11300.0f), 12000.0f)),
    entry (Param::dblOn,        makeBool ("dblOn", "Double", false)),
    entry (Param::dblVoices,    makeChoice ("dblVoices", "Double Voices", choices (kDoublerVoices), 0)),
    entry (Param::dblDetune,    makeFloat ("dblDetune", "Double Detune", stepped (0.0f, 50.0f, 0.1f), 12.0f)),
    entry (Param::dblTime,      makeFloat ("dblTime", "Double Time Spread", stepped (0.0f, 40.0f, 0.1f), 15.0f)),
    entry (Param::dblFormant,   makeFloat ("dblFormant", "Double Formant Spread", stepped (0.0f, 1.0f, 0.001f), 0.2f)),
    entry (Param::dblWidth,     makeFloat ("dblWidth", "Double Width", stepped (0.0f, 1.0f, 0.001f), 0.8f)),
    entry (Param::dblLevel,     makeFloat ("dblLevel", "Double Level", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::dlyOn,        makeBool ("dlyOn", "Delay", false)),
    entry (Param::dlySync,      makeChoice ("dlySync", "Delay Sync", choices (kDelaySyncs), 4)),
    entry (Param::dlyTimeMs,    makeFloat ("dlyTimeMs", "Delay Time", centredRange (30.0f, 1200.0f, 250.0f), 250.0f)),
    entry (Param::dlyFeedback,  makeFloat ("dlyFeedback", "Delay Feedback", stepped (0.0f, 0.9f, 0.001f), 0.35f)),
    entry (Param::dlyTone,      makeFloat ("dlyTone", "Delay Tone", stepped (-1.0f, 1.0f, 0.001f), -0.2f)),
    entry (Param::dlyPingPong,  makeBool ("dlyPingPong", "Ping-Pong", false)),
    entry (Param::dlyMix,       makeFloat ("dlyMix", "Delay Mix", stepped (0.0f, 1.0f, 0.001f), 0.18f)),
    entry (Param::dlyDuck,      makeFloat ("dlyDuck", "Delay Duck", stepped (0.0f, 1.0f, 0.001f), 0.6f)),
    entry (Param::revOn,        makeBool ("revOn", "Reverb", true)),
    entry (Param::revSpace,     makeChoice ("revSpace", "Space", choices (kSpaces), 1)),
    entry (Param::revDecay,     makeFloat ("revDecay", "Reverb Decay", centredRange (0.3f, 8.0f, 1.6f), 1.6f)),
    entry (Param::revPreDelay,  makeFloat ("revPreDelay", "Pre-Delay", stepped (0.0f, 200.0f, 0.1f), 40.0f)),
    entry (Param::revTone,      makeFloat ("revTone", "Reverb Tone", stepped (-1.0f, 1.0f, 0.001f), 0.0f)),
    entry (Param::revWidth,     makeFloat ("revWidth", "Reverb Width", stepped (0.0f, 1.0f, 0.001f), 0.9f)),
    entry (Param::revMix,       makeFloat ("revMix", "Reverb Mix", stepped (0.0f, 1.0f, 0.001f), 0.15f)),
    entry (Param::revDuck,      makeFloat ("revDuck", "Reverb Duck", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::riderOn,      makeBool ("riderOn", "Rider", true)),
    entry (Param::riderTarget,  makeFloat ("riderTarget", "Rider Target", stepped (-30.0f, -12.0f, 0.1f), -18.0f)),
    entry (Param::riderSpeed,   makeFloat ("riderSpeed", "Rider Speed", stepped (0.0f, 1.0f, 0.001f), 0.5f)),
    entry (Param::riderRange,   makeFloat ("riderRange", "Rider Range", stepped (0.0f, 12.0f, 0.1f), 6.0f)),
    entry (Param::limOn,        makeBool ("limOn", "Limiter", true)),
    entry (Param::limCeiling,   makeFloat ("limCeiling", "Limiter Ceiling", stepped (-6.0f, 0.0f, 0.01f), -1.0f)),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in enum order");

// The table expanded, built once.
const ParameterTable& parameterTable();

// The layout the processor's tree is built from.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// "eq" + (index + 1) + suffix: eqParamId (2, "Gain") is "eq3Gain".
juce::String eqParamId (int index, const juce::String& suffix);

// "c" + (index + 1) + suffix: compParamId (0, "Ratio") is "c1Ratio".
juce::String compParamId (int index, const juce::String& suffix);

// "tuneNote" + index.
juce::String tuneNoteId (int index);
} // namespace params

// Works because a Param value is the table position. Valid from Param::mode up to limCeiling;
// count is no parameter. If nothing has used the table yet, this call expands it; later ones only
// look up.
inline const juce::String& paramId (Param p)
{
    return params::parameterTable().id ((int)p);
}
} // namespace daskel
