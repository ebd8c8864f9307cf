/*
 * Defines the parameters as a compile-time table together with the arithmetic that finds a
 * position in it. Param numbers the positions, and the member enums with oscParam, fltParam,
 * lfoParam and envParam turn a unit and a member into one. The helpers in namespace table pair a
 * position with a spec, kEntries lists the pairs, and the static_assert stops the build when the
 * entries do not cover the positions. parameterTable() expands the repeated entries at run time
 * and paramId reads IDs from the result. The enums, the member counts and the entries therefore
 * have to change together.
 */
#pragma once

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/ValueTexts.h"
#include "products/vesk/processor/VeskChoices.h"
#include "shared/processor/ParameterTable.h"

// The synthesizer's 381 parameters in host order. IDs are stable: hosts,
// saved states, patches and presets use them. Numbered units are repeated
// groups: "#" in an ID or name is the unit's number.
namespace vesk
{
// The distance between the same member of two neighbouring oscillators. It must equal the number
// of OscMember enumerators, 0 to 30; a smaller value would make the units overlap.
constexpr int numOscMembers = 31;
// Must match FilterMember, whose last enumerator is 17.
constexpr int numFilterMembers = 18;
// Must match LfoMember, 0 to 8. The LFO fade-ins are not counted here, because they sit apart at
// Param::lfoFade.
constexpr int numLfoMembers = 9;
// Must match EnvMember, 0 to 10.
constexpr int numEnvMembers = 11;

// A value is a position in host order. Some names mark the first position of a group, and the name
// after such a group needs an explicit offset, since plain enumeration would advance by one only.
// Inserting a name in the middle moves the positions behind it, so additions belong just before
// count.
enum class Param : int
{
    osc = 0,                       // 3 oscillators of numOscMembers
    // 0 + 3 * 31 = 93.
    flt = osc + 3 * numOscMembers, // 2 filters of numFilterMembers
    // 93 + 2 * 18 = 129; the single parameters up to noiseKeytrack at 140 follow.
    fltRouting = flt + 2 * numFilterMembers,
    fltBalance,
    subOn,
    subLevel,
    subWave,
    subOct,
    noiseOn,
    noiseLevel,
    noiseColor,
    noiseFiltFreq,
    noiseFiltType,
    noiseKeytrack,
    // The first LFO starts at 141, directly after noiseKeytrack.
    lfo,                           // 4 LFOs of numLfoMembers
    // 141 + 4 * 9 = 177.
    env = lfo + 4 * numLfoMembers, // 4 envelopes of numEnvMembers
    // 177 + 4 * 11 = 221. A whole number from 1 to 64, default 16.
    polyMax = env + 4 * numEnvMembers,
    voiceMode,
    glideTime,
    glideMode,
    glideLegato,
    bendRange,
    masterTune,
    mpeEnable,
    drift,
    driftVariance,
    arpOn,
    arpMode,
    arpOctaves,
    // An index into kSyncDivisions with default 11, "1/16".
    arpRateSync,
    // The range starts at 0.05, so the gate cannot be set to zero length.
    arpGate,
    arpSwing,
    arpLatch,
    arpProb,
    // Position 239. The table orders the switches EQ, compressor, saturation, chorus, phaser,
    // flanger, delay, reverb, utility, so the delay's is fxOn + 6 = 245. This order is fixed; the
    // rack order is stored separately as "fxOrder" in the state tree.
    fxOn, // nine effect switches
    // Position 248. Without the offset it would fall on 240, the compressor's switch. It is on by
    // default, unlike the separate clipOn further down.
    softClipOn = fxOn + 9,
    revSize,
    revDecay,
    revDamp,
    revPreDelay,
    revShimmer,
    revShimmerInt,
    revWidth,
    revMix,
    dlyTimeL,
    dlyTimeR,
    dlySync,
    // dlyDivL and dlyDivR index the same division list but differ by default: 8 is "1/8" on the
    // left and 6 is "1/4" on the right.
    dlyDivL,
    dlyDivR,
    // The range ends at 0.98, short of unity; the phaser and flanger feedbacks end at 0.9.
    dlyFeedback,
    dlyPingPong,
    dlyWow,
    dlyDiffuse,
    dlyHp,
    dlyLp,
    dlyMix,
    cmpMode,
    cmpThreshold,
    cmpRatio,
    cmpAttack,
    cmpRelease,
    // This and cmpDownAmt are titled "Triband" for the host, after the second choice of cmpMode,
    // but they keep their positions in either mode.
    cmpUpAmt,
    cmpDownAmt,
    cmpMix,
    eqLowGain,
    eqMidGain,
    eqMidFreq,
    eqHighGain,
    eqTilt,
    satType,
    satDrive,
    satTone,
    satMix,
    choRate,
    choDepth,
    // A whole number from 2 to 4, default 3.
    choVoices,
    choMix,
    phsRate,
    phsDepth,
    // A whole number from 2 to 8, default 6.
    phsStages,
    phsFeedback,
    phsMix,
    flgRate,
    flgDepth,
    flgFeedback,
    flgMix,
    utlWidth,
    utlPan,
    utlGain,
    utlDc,
    // Positions 303 to 306, from one repeated entry with a distance of 1.
    macro,                // four macros
    // Starts at 307, so the depth of route slot s, counted from 0, is at 307 + s and the last is
    // at 354. The rest of a route lives in the state tree and is written by setRoute, which leaves
    // this depth alone.
    modDepth = macro + 4, // 48 route depths
    // 307 + 48 = 355. Ranges from -60 to 12 dB, so its lowest setting is a gain of 0.001 through
    // outputGainFor, not the exact zero kept for -100 dB and below.
    outGain = modDepth + 48,
    // An index into kQualities with default 1, "Standard".
    quality,
    governorOn,
    // From this position, 358, to the end the entries carry parameter version 2. They stand behind
    // the others, so positions 0 to 357 are unaffected by them.
    drvOn,
    drvType,
    drvDrive,
    drvBias,
    drvTone,
    drvLowKeep,
    drvMix,
    drvOutGain,
    // From -48 to 48 with a default of 0, the neutral middle of the range.
    pEnvAmt,
    pEnvDecay,
    pEnvCurve,
    pEnvLegato,
    // Belongs with glideTime and glideMode by subject but stands here because the positions before
    // it are fixed.
    glideCurve,
    monoClean,
    bassMonoHz,
    // Off by default and separate from softClipOn, with its own drive and knee below.
    clipOn,
    clipDrive,
    clipSoft,
    polyGlide,
    // Positions 377 to 380. lfoParam cannot reach them, as they lie outside the LFO block; add the
    // 0-based LFO number to this value instead.
    lfoFade, // four LFO fade-ins
    // 377 + 4 = 381. This is the number of positions, not a parameter, so it must not be used as
    // an index.
    count = lfoFade + 4
};

// The static_assert below checks kEntries against this number, so a name added to Param without a
// table entry does not compile.
constexpr int numParameters = (int)Param::count;

// Offsets inside one oscillator's block, the same for all three. The order is part of the host
// order: a member inserted here moves the later members, the later oscillators and the groups
// after them.
enum class OscMember : int
{
    // The default depends on the unit and comes from kOscOnDefaults.
    on,
    // Chooses among the texts of kOscEngines. The members starting with wt, ana and smp exist in
    // each oscillator's block whichever engine is chosen, so switching engines adds or removes no
    // parameter.
    engine,
    level,
    pan,
    // oct and semi are whole numbers, -4 to 4 and -12 to 12, while fine is a float from -100 to
    // 100.
    oct,
    semi,
    fine,
    phase,
    retrig,
    // From 1 to 16 with default 1, so the count is never zero.
    uniCount,
    uniDetune,
    uniCurve,
    uniSpread,
    uniBlend,
    uniSpreadMode,
    uniStack,
    wtPos,
    wtWarpMode,
    wtWarpAmt,
    anaShape,
    // Limited to 0.01 to 0.99, because at 0 or 1 a pulse wave would be a constant level.
    anaPw,
    // A float from 0 to 48, not to be confused with the switch syncOn.
    anaSync,
    smpStart,
    smpReverse,
    smpLoop,
    smpXfade,
    // The stored index counts oscillators from 1, since 0 is "None", whereas oscParam counts them
    // from 0. Index 2 therefore means the oscillator at oscParam (1, ...).
    fmSource,
    fmAmt,
    ringOn,
    syncOn,
    // The last offset, 30, which is numOscMembers - 1. A member added after it needs numOscMembers
    // raised as well.
    route
};

// Offsets inside one filter's block, shared by both filters. The count must stay equal to
// numFilterMembers.
enum class FilterMember : int
{
    // Filter 1 starts on and filter 2 off, through kFilterOnDefaults.
    on,
    model,
    // From 20 to 20000 with the default at the upper end.
    cutoff,
    reso,
    drive,
    morph,
    // The default index is 1, "24 dB", not the first text.
    slope,
    keytrack,
    mix,
    // Uses kFilterFmSources, which has "Sub" as a fifth choice; the oscillators' fmSource list
    // stops at "Osc 3".
    oscFmSource,
    oscFmAmt,
    // A whole number from 4 to 64, default 24. The glass members keep their places in the block
    // whatever model is selected.
    glassModes,
    glassMaterial,
    glassSize,
    glassPos,
    glassDamp,
    glassShimmer,
    glassKeytrack
};

// Offsets inside one LFO's block. A further LFO member cannot be added here without moving the
// envelopes and the parameters behind them, which is why a new one would follow the pattern of
// Param::lfoFade.
enum class LfoMember : int
{
    // From 0.01 to 200 with default 2; rateSync is a separate parameter, so both values are stored
    // side by side.
    rateHz,
    sync,
    // An index into kSyncDivisions with default 8, "1/8".
    rateSync,
    phase,
    shape,
    oneShot,
    perVoice,
    smooth,
    // Ends at 0.5, half the 0 to 1 range that phase uses.
    stereoPhase
};

// Offsets inside one envelope's block, shared by the four envelopes. The count must stay equal to
// numEnvMembers.
enum class EnvMember : int
{
    delay,
    attack,
    hold,
    // Decay and release start at 0.001 instead of 0, while delay, attack and hold may be exactly
    // 0.
    decay,
    sustain,
    release,
    // The three curve members run from -1 to 1 with 0 as the default.
    attCurve,
    decCurve,
    relCurve,
    loop,
    // The default depends on the unit: 0.35 for the first envelope and 0 for the other three, from
    // kEnvVelocityDefaults.
    vel
};

// Position of a numbered unit's member; numbers are 0-based here.
constexpr Param oscParam (int osc, OscMember m)
{
    // oscParam (2, OscMember::level) is 0 + 2 * 31 + 2 = 64. The unit is not checked: an osc of 3
    // with OscMember::on would give 93, the first filter's switch.
    return Param ((int)Param::osc + osc * numOscMembers + (int)m);
}
constexpr Param fltParam (int filter, FilterMember m)
{
    // fltParam (1, FilterMember::cutoff) is 93 + 18 + 2 = 113.
    return Param ((int)Param::flt + filter * numFilterMembers + (int)m);
}
constexpr Param lfoParam (int lfo, LfoMember m)
{
    // lfoParam (3, LfoMember::shape) is 141 + 27 + 4 = 172.
    return Param ((int)Param::lfo + lfo * numLfoMembers + (int)m);
}
constexpr Param envParam (int env, EnvMember m)
{
    // envParam (1, EnvMember::sustain) is 177 + 11 + 4 = 192.
    return Param ((int)Param::env + env * numEnvMembers + (int)m);
}

// One default per oscillator, handed to perInstanceDefaults: the first starts on, the others off.
// The length has to follow the number of oscillators.
inline constexpr float kOscOnDefaults[] = { 1.0f, 0.0f, 0.0f };
inline constexpr float kFilterOnDefaults[] = { 1.0f, 0.0f };
// One value per envelope, in unit order.
inline constexpr float kEnvVelocityDefaults[] = { 0.35f, 0.0f, 0.0f, 0.0f };

namespace table
{
using namespace talvane::params;

// A float with the value texts its ID selects.
constexpr Spec real (const char* id, const char* name, Range range, float defaultValue)
{
    // Float entries in kEntries are built through this function; the whole-number, choice and
    // toggle entries are not.
    return withTexts (floatParam (id, name, range, defaultValue));
}

// Describes a member once for the three oscillators, from the first one's position and the
// distance between blocks: level covers 2, 33 and 64. The "#" in the spec's ID and name tells the
// copies apart.
constexpr Entry osc (OscMember m, Spec spec)
{
    return repeated (oscParam (0, m), spec, 3, numOscMembers);
}
// The same for the two filters, 18 apart: cutoff covers 95 and 113.
constexpr Entry flt (FilterMember m, Spec spec)
{
    return repeated (fltParam (0, m), spec, 2, numFilterMembers);
}
// The same for the four LFOs, 9 apart: rateHz covers 141, 150, 159 and 168.
constexpr Entry lfo (LfoMember m, Spec spec)
{
    return repeated (lfoParam (0, m), spec, 4, numLfoMembers);
}
// The same for the four envelopes, 11 apart: attack covers 178, 189, 200 and 211.
constexpr Entry env (EnvMember m, Spec spec)
{
    return repeated (envParam (0, m), spec, 4, numEnvMembers);
}
// A single parameter marked with version 2. The LFO fade-ins carry the same version but set it in
// their own entry, because they are repeated and this helper builds a plain one.
constexpr Entry v2 (Param p, Spec spec)
{
    return entry (p, spec.withVersion (2));
}

// clang-format off
inline constexpr Entry kEntries[] = {
    perInstanceDefaults (osc (OscMember::on, toggleParam ("osc#On", "Osc # On", true)), kOscOnDefaults),
    osc (OscMember::engine,        choiceParam ("osc#Engine", "Osc # Engine", choices (kOscEngines))),
    osc (OscMember::level,         real ("osc#Level", "Osc # Level", linear (0.0f, 1.0f), 0.75f)),
    osc (OscMember::pan,           real ("osc#Pan", "Osc # Pan", linear (-1.0f, 1.0f), 0.0f)),
    osc (OscMember::oct,           intParam ("osc#Oct", "Osc # Octave", -4, 4, 0)),
    osc (OscMember::semi,          intParam ("osc#Semi", "Osc # Semitone", -12, 12, 0)),
    osc (OscMember::fine,          real ("osc#Fine", "Osc # Fine", linear (-100.0f, 100.0f), 0.0f)),
    osc (OscMember::phase,         real ("osc#Phase", "Osc # Phase", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::retrig,        choiceParam ("osc#Retrig", "Osc # Retrigger", choices (kRetrigModes))),
    osc (OscMember::uniCount,      intParam ("osc#UniCount", "Osc # Unison", 1, 16, 1)),
    osc (OscMember::uniDetune,     real ("osc#UniDetune", "Osc # Unison Detune", centred (0.0f, 100.0f, 15.0f), 12.0f)),
    osc (OscMember::uniCurve,      choiceParam ("osc#UniCurve", "Osc # Detune Curve", choices (kDetuneCurves))),
    osc (OscMember::uniSpread,     real ("osc#UniSpread", "Osc # Unison Spread", linear (0.0f, 1.0f), 0.6f)),
    osc (OscMember::uniBlend,      real ("osc#UniBlend", "Osc # Unison Blend", linear (0.0f, 1.0f), 0.7f)),
    osc (OscMember::uniSpreadMode, choiceParam ("osc#UniSpreadMode", "Osc # Spread Mode", choices (kSpreadModes))),
    osc (OscMember::uniStack,      choiceParam ("osc#UniStack", "Osc # Stack", choices (kStacks))),
    osc (OscMember::wtPos,         real ("osc#WtPos", "Osc # Table Position", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::wtWarpMode,    choiceParam ("osc#WtWarpMode", "Osc # Warp", choices (kWarpModes))),
    osc (OscMember::wtWarpAmt,     real ("osc#WtWarpAmt", "Osc # Warp Amount", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::anaShape,      real ("osc#AnaShape", "Osc # Shape", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::anaPw,         real ("osc#AnaPw", "Osc # Pulse Width", linear (0.01f, 0.99f), 0.5f)),
    osc (OscMember::anaSync,       real ("osc#AnaSync", "Osc # Sync", linear (0.0f, 48.0f), 0.0f)),
    osc (OscMember::smpStart,      real ("osc#SmpStart", "Osc # Sample Start", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::smpReverse,    toggleParam ("osc#SmpReverse", "Osc # Reverse", false)),
    osc (OscMember::smpLoop,       choiceParam ("osc#SmpLoop", "Osc # Loop Mode", choices (kLoopModes))),
    osc (OscMember::smpXfade,      real ("osc#SmpXfade", "Osc # Loop Crossfade", linear (0.0f, 1.0f), 0.1f)),
    osc (OscMember::fmSource,      choiceParam ("osc#FmSource", "Osc # FM Source", choices (kOscSources))),
    osc (OscMember::fmAmt,         real ("osc#FmAmt", "Osc # FM Amount", linear (0.0f, 1.0f), 0.0f)),
    osc (OscMember::ringOn,        toggleParam ("osc#RingOn", "Osc # Ring Mod", false)),
    osc (OscMember::syncOn,        toggleParam ("osc#SyncOn", "Osc # Osc Sync", false)),
    osc (OscMember::route,         choiceParam ("osc#Route", "Osc # Routing", choices (kOscRoutes))),

    perInstanceDefaults (flt (FilterMember::on, toggleParam ("flt#On", "Filter # On", true)), kFilterOnDefaults),
    flt (FilterMember::model,         choiceParam ("flt#Model", "Filter # Model", choices (kFilterModels))),
    flt (FilterMember::cutoff,        real ("flt#Cutoff", "Filter # Cutoff", centred (20.0f, 20000.0f, 1000.0f), 20000.0f)),
    flt (FilterMember::reso,          real ("flt#Reso", "Filter # Resonance", linear (0.0f, 1.0f), 0.15f)),
    flt (FilterMember::drive,         real ("flt#Drive", "Filter # Drive", linear (0.0f, 24.0f), 0.0f)),
    flt (FilterMember::morph,         real ("flt#Morph", "Filter # Morph", linear (0.0f, 1.0f), 0.0f)),
    flt (FilterMember::slope,         choiceParam ("flt#Slope", "Filter # Slope", choices (kSlopes), 1)),
    flt (FilterMember::keytrack,      real ("flt#Keytrack", "Filter # Keytrack", linear (0.0f, 1.0f), 0.0f)),
    flt (FilterMember::mix,           real ("flt#Mix", "Filter # Mix", linear (0.0f, 1.0f), 1.0f)),
    flt (FilterMember::oscFmSource,   choiceParam ("flt#OscFmSource", "Filter # Filter FM Source", choices (kFilterFmSources))),
    flt (FilterMember::oscFmAmt,      real ("flt#OscFmAmt", "Filter # Filter FM", linear (0.0f, 1.0f), 0.0f)),
    flt (FilterMember::glassModes,    intParam ("flt#GlassModes", "Filter # Glass Modes", 4, 64, 24)),
    flt (FilterMember::glassMaterial, real ("flt#GlassMaterial", "Filter # Glass Material", linear (0.0f, 1.0f), 0.2f)),
    flt (FilterMember::glassSize,     real ("flt#GlassSize", "Filter # Glass Size", linear (0.0f, 1.0f), 0.5f)),
    flt (FilterMember::glassPos,      real ("flt#GlassPos", "Filter # Glass Position", linear (0.0f, 1.0f), 0.3f)),
    flt (FilterMember::glassDamp,     real ("flt#GlassDamp", "Filter # Glass Damping", linear (0.0f, 1.0f), 0.4f)),
    flt (FilterMember::glassShimmer,  real ("flt#GlassShimmer", "Filter # Glass Shimmer", linear (0.0f, 1.0f), 0.15f)),
    flt (FilterMember::glassKeytrack, toggleParam ("flt#GlassKeytrack", "Filter # Glass Keytrack", true)),

    entry (Param::fltRouting,    choiceParam ("fltRouting", "Filter Routing", choices (kFilterRoutings))),
    entry (Param::fltBalance,    real ("fltBalance", "Filter Balance", linear (-1.0f, 1.0f), 0.0f)),
    entry (Param::subOn,         toggleParam ("subOn", "Sub On", false)),
    entry (Param::subLevel,      real ("subLevel", "Sub Level", linear (0.0f, 1.0f), 0.6f)),
    entry (Param::subWave,       choiceParam ("subWave", "Sub Wave", choices (kSubWaves))),
    entry (Param::subOct,        choiceParam ("subOct", "Sub Octave", choices (kSubOctaves))),
    entry (Param::noiseOn,       toggleParam ("noiseOn", "Noise On", false)),
    entry (Param::noiseLevel,    real ("noiseLevel", "Noise Level", linear (0.0f, 1.0f), 0.4f)),
    entry (Param::noiseColor,    real ("noiseColor", "Noise Color", linear (-1.0f, 1.0f), 0.0f)),
    entry (Param::noiseFiltFreq, real ("noiseFiltFreq", "Noise Filter Freq", centred (20.0f, 20000.0f, 1000.0f), 20000.0f)),
    entry (Param::noiseFiltType, choiceParam ("noiseFiltType", "Noise Filter", choices (kNoiseFilters))),
    entry (Param::noiseKeytrack, toggleParam ("noiseKeytrack", "Noise Keytrack", false)),

    lfo (LfoMember::rateHz,      real ("lfo#RateHz", "LFO # Rate", centred (0.01f, 200.0f, 3.0f), 2.0f)),
    lfo (LfoMember::sync,        toggleParam ("lfo#Sync", "LFO # Sync", false)),
    lfo (LfoMember::rateSync,    choiceParam ("lfo#RateSync", "LFO # Sync Rate", choices (kSyncDivisions), 8)),
    lfo (LfoMember::phase,       real ("lfo#Phase", "LFO # Phase", linear (0.0f, 1.0f), 0.0f)),
    lfo (LfoMember::shape,       choiceParam ("lfo#Shape", "LFO # Shape", choices (kLfoShapes))),
    lfo (LfoMember::oneShot,     toggleParam ("lfo#OneShot", "LFO # One-Shot", false)),
    lfo (LfoMember::perVoice,    toggleParam ("lfo#PerVoice", "LFO # Per Voice", true)),
    lfo (LfoMember::smooth,      real ("lfo#Smooth", "LFO # Smooth", linear (0.0f, 1.0f), 0.0f)),
    lfo (LfoMember::stereoPhase, real ("lfo#StereoPhase", "LFO # Stereo Phase", linear (0.0f, 0.5f), 0.0f)),

    env (EnvMember::delay,    real ("env#Delay", "Env # Delay", centred (0.0f, 2.0f, 0.2f), 0.0f)),
    env (EnvMember::attack,   real ("env#Attack", "Env # Attack", centred (0.0f, 20.0f, 0.2f), 0.005f)),
    env (EnvMember::hold,     real ("env#Hold", "Env # Hold", centred (0.0f, 2.0f, 0.2f), 0.0f)),
    env (EnvMember::decay,    real ("env#Decay", "Env # Decay", centred (0.001f, 30.0f, 0.6f), 0.6f)),
    env (EnvMember::sustain,  real ("env#Sustain", "Env # Sustain", linear (0.0f, 1.0f), 0.75f)),
    env (EnvMember::release,  real ("env#Release", "Env # Release", centred (0.001f, 30.0f, 0.3f), 0.12f)),
    env (EnvMember::attCurve, real ("env#AttCurve", "Env # Attack Curve", linear (-1.0f, 1.0f), 0.0f)),
    env (EnvMember::decCurve, real ("env#DecCurve", "Env # Decay Curve", linear (-1.0f, 1.0f), 0.0f)),
    env (EnvMember::relCurve, real ("env#RelCurve", "Env # Release Curve", linear (-1.0f, 1.0f), 0.0f)),
    env (EnvMember::loop,     toggleParam ("env#Loop", "Env # Loop", false)),
    perInstanceDefaults (env (EnvMember::vel, real ("env#Vel", "Env # Velocity", linear (0.0f, 1.0f), 0.35f)), kEnvVelocityDefaults),

    entry (Param::polyMax,       intParam ("polyMax", "Voices", 1, 64, 16)),
    entry (Param::voiceMode,     choiceParam ("voiceMode", "Voice Mode", choices (kVoiceModes))),
    entry (Param::glideTime,     real ("glideTime", "Glide Time", centred (0.0f, 5.0f, 0.3f), 0.0f)),
    entry (Param::glideMode,     choiceParam ("glideMode", "Glide Mode", choices (kGlideModes))),
    entry (Param::glideLegato,   toggleParam ("glideLegato", "Glide Legato Only", true)),
    entry (Param::bendRange,     real ("bendRange", "Pitch Bend Range", linear (0.0f, 48.0f), 2.0f)),
    entry (Param::masterTune,    real ("masterTune", "Master Tune", linear (-100.0f, 100.0f), 0.0f)),
    entry (Param::mpeEnable,     choiceParam ("mpeEnable", "MPE", choices (kMpeModes))),
    entry (Param::drift,         real ("drift", "Drift", linear (0.0f, 1.0f), 0.1f)),
    entry (Param::driftVariance, real ("driftVariance", "Drift Variance", linear (0.0f, 1.0f), 0.15f)),
    entry (Param::arpOn,         toggleParam ("arpOn", "Arp On", false)),
    entry (Param::arpMode,       choiceParam ("arpMode", "Arp Mode", choices (kArpModes))),
    entry (Param::arpOctaves,    intParam ("arpOctaves", "Arp Octaves", 1, 4, 1)),
    entry (Param::arpRateSync,   choiceParam ("arpRateSync", "Arp Rate", choices (kSyncDivisions), 11)),
    entry (Param::arpGate,       real ("arpGate", "Arp Gate", linear (0.05f, 1.0f), 0.6f)),
    entry (Param::arpSwing,      real ("arpSwing", "Arp Swing", linear (0.0f, 0.75f), 0.0f)),
    entry (Param::arpLatch,      toggleParam ("arpLatch", "Arp Latch", false)),
    entry (Param::arpProb,       real ("arpProb", "Arp Probability", linear (0.0f, 1.0f), 1.0f)),

    entry (Param (int (Param::fxOn) + 0), toggleParam ("fxEqOn", "EQ On", false)),
    entry (Param (int (Param::fxOn) + 1), toggleParam ("fxCmpOn", "Compressor On", false)),
    entry (Param (int (Param::fxOn) + 2), toggleParam ("fxSatOn", "Saturation On", false)),
    entry (Param (int (Param::fxOn) + 3), toggleParam ("fxChoOn", "Chorus On", false)),
    entry (Param (int (Param::fxOn) + 4), toggleParam ("fxPhsOn", "Phaser On", false)),
    entry (Param (int (Param::fxOn) + 5), toggleParam ("fxFlgOn", "Flanger On", false)),
    entry (Param (int (Param::fxOn) + 6), toggleParam ("fxDlyOn", "Delay On", false)),
    entry (Param (int (Param::fxOn) + 7), toggleParam ("fxRevOn", "Reverb On", false)),
    entry (Param (int (Param::fxOn) + 8), toggleParam ("fxUtlOn", "Utility On", false)),

    entry (Param::softClipOn,    toggleParam ("softClipOn", "Master Soft Clip", true)),
    entry (Param::revSize,       real ("revSize", "Reverb Size", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::revDecay,      real ("revDecay", "Reverb Decay", centred (0.1f, 20.0f, 2.0f), 2.2f)),
    entry (Param::revDamp,       real ("revDamp", "Reverb Damping", linear (0.0f, 1.0f), 0.4f)),
    entry (Param::revPreDelay,   real ("revPreDelay", "Reverb Pre-Delay", centred (0.0f, 200.0f, 30.0f), 12.0f)),
    entry (Param::revShimmer,    real ("revShimmer", "Reverb Shimmer", linear (0.0f, 1.0f), 0.0f)),
    entry (Param::revShimmerInt, choiceParam ("revShimmerInt", "Shimmer Interval", choices (kShimmerIntervals))),
    entry (Param::revWidth,      real ("revWidth", "Reverb Width", linear (0.0f, 1.5f), 1.0f)),
    entry (Param::revMix,        real ("revMix", "Reverb Mix", linear (0.0f, 1.0f), 0.25f)),
    entry (Param::dlyTimeL,      real ("dlyTimeL", "Delay Time L", centred (1.0f, 2000.0f, 300.0f), 350.0f)),
    entry (Param::dlyTimeR,      real ("dlyTimeR", "Delay Time R", centred (1.0f, 2000.0f, 300.0f), 500.0f)),
    entry (Param::dlySync,       toggleParam ("dlySync", "Delay Sync", true)),
    entry (Param::dlyDivL,       choiceParam ("dlyDivL", "Delay Div L", choices (kSyncDivisions), 8)),
    entry (Param::dlyDivR,       choiceParam ("dlyDivR", "Delay Div R", choices (kSyncDivisions), 6)),
    entry (Param::dlyFeedback,   real ("dlyFeedback", "Delay Feedback", linear (0.0f, 0.98f), 0.45f)),
    entry (Param::dlyPingPong,   real ("dlyPingPong", "Delay Ping-Pong", linear (0.0f, 1.0f), 0.0f)),
    entry (Param::dlyWow,        real ("dlyWow", "Delay Wow", linear (0.0f, 1.0f), 0.15f)),
    entry (Param::dlyDiffuse,    real ("dlyDiffuse", "Delay Diffuse", linear (0.0f, 1.0f), 0.0f)),
    entry (Param::dlyHp,         real ("dlyHp", "Delay High-Pass", centred (20.0f, 2000.0f, 200.0f), 120.0f)),
    entry (Param::dlyLp,         real ("dlyLp", "Delay Low-Pass", centred (500.0f, 20000.0f, 4000.0f), 9000.0f)),
    entry (Param::dlyMix,        real ("dlyMix", "Delay Mix", linear (0.0f, 1.0f), 0.25f)),
    entry (Param::cmpMode,       choiceParam ("cmpMode", "Comp Mode", choices (kCompressorModes))),
    entry (Param::cmpThreshold,  real ("cmpThreshold", "Comp Threshold", linear (-60.0f, 0.0f), -18.0f)),
    entry (Param::cmpRatio,      real ("cmpRatio", "Comp Ratio", centred (1.0f, 20.0f, 4.0f), 3.0f)),
    entry (Param::cmpAttack,     real ("cmpAttack", "Comp Attack", centred (0.1f, 200.0f, 20.0f), 12.0f)),
    entry (Param::cmpRelease,    real ("cmpRelease", "Comp Release", centred (5.0f, 2000.0f, 200.0f), 140.0f)),
    entry (Param::cmpUpAmt,      real ("cmpUpAmt", "Triband Upward", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::cmpDownAmt,    real ("cmpDownAmt", "Triband Downward", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::cmpMix,        real ("cmpMix", "Comp Mix", linear (0.0f, 1.0f), 1.0f)),

    entry (Param::eqLowGain,     real ("eqLowGain", "EQ Low", linear (-15.0f, 15.0f), 0.0f)),
    entry (Param::eqMidGain,     real ("eqMidGain", "EQ Mid", linear (-15.0f, 15.0f), 0.0f)),
    entry (Param::eqMidFreq,     real ("eqMidFreq", "EQ Mid Freq", centred (100.0f, 8000.0f, 1000.0f), 900.0f)),
    entry (Param::eqHighGain,    real ("eqHighGain", "EQ High", linear (-15.0f, 15.0f), 0.0f)),
    entry (Param::eqTilt,        real ("eqTilt", "EQ Tilt", linear (-1.0f, 1.0f), 0.0f)),
    entry (Param::satType,       choiceParam ("satType", "Saturation Type", choices (kSaturationTypes))),
    entry (Param::satDrive,      real ("satDrive", "Saturation Drive", linear (0.0f, 36.0f), 6.0f)),
    entry (Param::satTone,       real ("satTone", "Saturation Tone", linear (-1.0f, 1.0f), 0.0f)),
    entry (Param::satMix,        real ("satMix", "Saturation Mix", linear (0.0f, 1.0f), 1.0f)),
    entry (Param::choRate,       real ("choRate", "Chorus Rate", centred (0.01f, 8.0f, 1.0f), 0.4f)),
    entry (Param::choDepth,      real ("choDepth", "Chorus Depth", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::choVoices,     intParam ("choVoices", "Chorus Voices", 2, 4, 3)),
    entry (Param::choMix,        real ("choMix", "Chorus Mix", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::phsRate,       real ("phsRate", "Phaser Rate", centred (0.01f, 8.0f, 1.0f), 0.3f)),
    entry (Param::phsDepth,      real ("phsDepth", "Phaser Depth", linear (0.0f, 1.0f), 0.7f)),
    entry (Param::phsStages,     intParam ("phsStages", "Phaser Stages", 2, 8, 6)),
    entry (Param::phsFeedback,   real ("phsFeedback", "Phaser Feedback", linear (0.0f, 0.9f), 0.3f)),
    entry (Param::phsMix,        real ("phsMix", "Phaser Mix", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::flgRate,       real ("flgRate", "Flanger Rate", centred (0.01f, 8.0f, 1.0f), 0.25f)),
    entry (Param::flgDepth,      real ("flgDepth", "Flanger Depth", linear (0.0f, 1.0f), 0.6f)),
    entry (Param::flgFeedback,   real ("flgFeedback", "Flanger Feedback", linear (0.0f, 0.9f), 0.5f)),
    entry (Param::flgMix,        real ("flgMix", "Flanger Mix", linear (0.0f, 1.0f), 0.5f)),
    entry (Param::utlWidth,      real ("utlWidth", "Utility Width", linear (0.0f, 2.0f), 1.0f)),
    entry (Param::utlPan,        real ("utlPan", "Utility Pan", linear (-1.0f, 1.0f), 0.0f)),
    entry (Param::utlGain,       real ("utlGain", "Utility Gain", linear (-24.0f, 24.0f), 0.0f)),
    entry (Param::utlDc,         toggleParam ("utlDc", "Utility DC Block", true)),

    repeated (Param::macro,      real ("macro#", "Macro #", linear (0.0f, 1.0f), 0.0f), 4, 1),
    repeated (Param::modDepth,   real ("mod#Depth", "Mod # Depth", linear (-1.0f, 1.0f), 0.0f), 48, 1),
    entry (Param::outGain,       real ("outGain", "Output", linear (-60.0f, 12.0f), 0.0f)),
    entry (Param::quality,       choiceParam ("quality", "Quality", choices (kQualities), 1)),
    entry (Param::governorOn,    toggleParam ("governorOn", "Auto Governor", true)),

    v2 (Param::drvOn,            toggleParam ("drvOn", "Voice Drive", false)),
    v2 (Param::drvType,          choiceParam ("drvType", "Drive Type", choices (kDriveTypes))),
    v2 (Param::drvDrive,         real ("drvDrive", "Drive Amount", linear (0.0f, 36.0f), 12.0f)),
    v2 (Param::drvBias,          real ("drvBias", "Drive Bias", linear (0.0f, 1.0f), 0.0f)),
    v2 (Param::drvTone,          real ("drvTone", "Drive Tone", linear (-1.0f, 1.0f), 0.0f)),
    v2 (Param::drvLowKeep,       real ("drvLowKeep", "Drive Low Keep", centred (0.0f, 300.0f, 90.0f), 0.0f)),
    v2 (Param::drvMix,           real ("drvMix", "Drive Mix", linear (0.0f, 1.0f), 1.0f)),
    v2 (Param::drvOutGain,       real ("drvOutGain", "Drive Output", linear (-24.0f, 12.0f), 0.0f)),
    v2 (Param::pEnvAmt,          real ("pEnvAmt", "Pitch Env Amount", linear (-48.0f, 48.0f), 0.0f)),
    v2 (Param::pEnvDecay,        real ("pEnvDecay", "Pitch Env Decay", centred (0.001f, 1.0f, 0.06f), 0.04f)),
    v2 (Param::pEnvCurve,        real ("pEnvCurve", "Pitch Env Curve", linear (0.0f, 1.0f), 0.6f)),
    v2 (Param::pEnvLegato,       toggleParam ("pEnvLegato", "Pitch Env on Slides", false)),
    v2 (Param::glideCurve,       choiceParam ("glideCurve", "Glide Curve", choices (kGlideCurves))),
    v2 (Param::monoClean,        toggleParam ("monoClean", "Clean Legato", false)),
    v2 (Param::bassMonoHz,       real ("bassMonoHz", "Bass Mono", centred (0.0f, 300.0f, 100.0f), 0.0f)),
    v2 (Param::clipOn,           toggleParam ("clipOn", "Clipper", false)),
    v2 (Param::clipDrive,        real ("clipDrive", "Clipper Drive", linear (0.0f, 24.0f), 0.0f)),
    v2 (Param::clipSoft,         real ("clipSoft", "Clipper Knee", linear (0.0f, 1.0f), 0.3f)),
    v2 (Param::polyGlide,        toggleParam ("polyGlide", "Chord Glide", false)),
    repeated (Param::lfoFade,    real ("lfo#Fade", "LFO # Fade In", centred (0.0f, 5.0f, 0.8f), 0.0f).withVersion (2), 4, 1),
};
// clang-format on

static_assert (coversEveryPosition (kEntries, numParameters), "one entry per parameter, in host order");
} // namespace table

// The table expanded, built once.
const talvane::params::ParameterTable& parameterTable();

// Takes a position rather than a bare group name: the second oscillator's level is paramId
// (oscParam (1, OscMember::level)). The reference points into the table that parameterTable()
// keeps, so callers need not copy the string. Param::count is not a valid argument.
inline const juce::String& paramId (Param p)
{
    return parameterTable().id ((int)p);
}
} // namespace vesk
