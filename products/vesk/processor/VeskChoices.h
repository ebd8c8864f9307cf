/*
 * Fixed lists of display texts that the parameter table in VeskParameters.h passes to its choice
 * entries. One list may serve several parameters, so an edit reaches all of its users. Adding a
 * text at the end keeps the stored indices valid; inserting, removing or reordering gives saved
 * patches another meaning.
 */
#pragma once

// The choice texts of the synthesizer's choice parameters, in index order.
// Stored values are the indices, so the order is part of the saved state.
namespace vesk
{
// Shared by the LFO rate, the arpeggiator rate and both delay divisions. Their defaults are
// indices into it: 8 is "1/8", 11 is "1/16" and 6 is "1/4", so the defaults must follow if the
// order changes.
inline constexpr const char* kSyncDivisions[] = { "8/1", "4/1",  "2/1",  "1/1",  "1/2",   "1/2D",  "1/4",  "1/4T",
                                                  "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32", "1/64" };
inline constexpr const char* kOscEngines[] = { "Wavetable", "Analog", "Sample" };
inline constexpr const char* kRetrigModes[] = { "Free", "Retrig", "Random" };
inline constexpr const char* kDetuneCurves[] = { "Linear", "Exponential", "Custom" };
inline constexpr const char* kSpreadModes[] = { "Stereo", "Phase", "Table", "Formant" };
inline constexpr const char* kStacks[] = { "Unison", "Octave", "Fifth" };
inline constexpr const char* kWarpModes[] = { "Off",     "Bend",   "Sync",     "PWM",
                                              "Formant", "Mirror", "Quantize", "FM Sibling" };
inline constexpr const char* kLoopModes[] = { "Off", "Loop", "Crossfade Loop" };
// Index 0 means no source, and index n names oscillator n, which is unit n - 1 for oscParam.
inline constexpr const char* kOscSources[] = { "None", "Osc 1", "Osc 2", "Osc 3" };
inline constexpr const char* kOscRoutes[] = { "Filter 1", "Filter 2", "Both", "Direct" };
inline constexpr const char* kFilterModels[] = { "SVF", "Ladder", "Comb", "Formant", "Glass" };
inline constexpr const char* kSlopes[] = { "12 dB", "24 dB" };
// Repeats the order of kOscSources and adds "Sub" as index 4.
inline constexpr const char* kFilterFmSources[] = { "None", "Osc 1", "Osc 2", "Osc 3", "Sub" };
inline constexpr const char* kFilterRoutings[] = { "Serial", "Parallel", "Split" };
inline constexpr const char* kSubWaves[] = { "Sine", "Triangle", "Square" };
// The stored value is the index, not the number shown: 0 reads "-1" and 1 reads "-2".
inline constexpr const char* kSubOctaves[] = { "-1", "-2" };
inline constexpr const char* kNoiseFilters[] = { "Off", "LP", "HP", "BP" };
inline constexpr const char* kLfoShapes[] = { "Sine", "Triangle", "Saw", "Square", "S&H", "Custom" };
inline constexpr const char* kVoiceModes[] = { "Poly", "Mono", "Legato" };
inline constexpr const char* kGlideModes[] = { "Time", "Rate" };
inline constexpr const char* kMpeModes[] = { "Auto", "On", "Off" };
inline constexpr const char* kArpModes[] = { "Up", "Down", "Up-Down", "As Played", "Random", "Chord" };
inline constexpr const char* kShimmerIntervals[] = { "Octave", "Fifth", "Detune" };
inline constexpr const char* kCompressorModes[] = { "Compressor", "Triband" };
inline constexpr const char* kSaturationTypes[] = { "Tape", "Tube", "Fold", "Crush" };
// The table's default index 1 selects "Standard".
inline constexpr const char* kQualities[] = { "Eco", "Standard", "Ultra" };
inline constexpr const char* kDriveTypes[] = { "Soft", "Tube", "Hard", "Fold", "Fuzz", "Even" };
inline constexpr const char* kGlideCurves[] = { "Linear", "Exponential" };
} // namespace vesk
