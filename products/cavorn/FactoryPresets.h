/*
 * Holds the factory presets as a compile-time table, along with the row type and the row count
 * that the program code relies on. A host program number n picks row n - 1, whose values are
 * copied into a local row and sent through the parameter tree. If the mix lock is on, the mix
 * entry of that copy is replaced by keep first, so the table itself stays constant. Row order,
 * value order and the count must therefore agree with the parameter list and with the program
 * numbers seen by the host.
 */
#pragma once

#include "shared/dsp/reverb/ReverbParams.h"
#include "shared/processor/ParameterSpec.h"

// The factory presets, host programs 1 to 43 in order. Program 0 ("Default")
// has no row. Each row holds one value per parameter in parameter order, in
// the parameter's unit; choices are indices (space: Hall, Chamber, Plate,
// Room, Ambience, Cathedral, Nonlin, Cavorn; era: Modern, Classic, Vintage;
// interval: Octave Up, Fifth Up, Octave+Fifth, Octave Down, Detune). A program
// always turns predelay sync and freeze off and leaves output and bypass alone.
namespace cavorn
{
// A plain aggregate with no constructor, which lets the table be written as nested braces and
// built at compile time. The braces fill the members in declaration order, so moving a member
// means rewriting every row. Both strings are pointers to literals, which live as long as the
// program, so a row can be copied freely and owns nothing.
struct FactoryPreset
{
    // Rows that share a category stand next to each other: Vocals are programs 1 to 8, Drums 9 to
    // 16, Guitars 17 to 23, Keys & Synths 24 to 30, Mix Bus 31 to 35 and FX & Sound Design 36 to
    // 43. Putting a new row inside its group shifts the program number of all rows after it.
    const char* category;
    // programName reads this text as UTF-8 and passes it to the host, so a name with accents must
    // be stored in that encoding. It must not be null, since it is used there without a check.
    const char* name;
    // Indexed by the parameter enum, whose last entry, count, gives the length. The written rows
    // have 11 + 6 + 16 = 33 values: space is index 0, era 10, the decay bands 11 to 16, freeze 17,
    // mix 30 and bypass 32. applyFactoryPreset copies the whole array into a local one of
    // numParameters floats, so the two counts must match. Too many values in a row fail to
    // compile, but too few compile and leave zeros at the end, with the values after the gap
    // landing on the wrong parameters.
    float values[(int)dsp::ReverbParam::count];

    // Reads a value by parameter instead of by bare number, so callers need not know the column
    // order; index 1 of program 1 gives its decay, 1.5. There is no range check, and count itself
    // is one past the end. For output trim and bypass the result is the keep marker, which a
    // caller must not treat as a setting in the parameter's unit.
    float operator[] (dsp::ReverbParam p) const { return values[(int)p]; }
};

// numPrograms adds one for "Default", giving 44, while applyFactoryPreset accepts rows 0 to 42 and
// programName accepts programs 1 to 43. Adding a preset means raising this number and adding its
// row together. More rows than the number fail to compile; fewer rows compile, but the last ones
// would be all zeros with null strings. Appending at the end keeps the existing program numbers,
// whereas inserting or sorting changes which sound a given number selects.
constexpr int numFactoryPresets = 43;

// clang-format off
// Per row: space, decay, size, predelay, predelaySync, bloom, diffusion, modRate, modDepth, earlyLate, era;
// the six decay bands; freeze, lowCut, highCut, loTone, hiTone, duckAmount, duckAttack, duckRelease,
// cavornBloom, cavornInterval, cavornDecay, cavornTone, width, mix, outTrim, bypass.
constexpr auto keep = talvane::params::keep;
// A row states ordinary settings too, so loading it gives the same sound whatever was loaded
// before, apart from output, bypass and a locked mix. Program 13 is row 12: space 6 is Nonlin,
// decay is 0.35, era 1 is Classic and mix is 32. The four cavorn values leave 25, 0, 40, 0 only in
// the rows whose space is 7, such as program 30 with interval 2, Octave+Fifth. Decay bands
// multiply the decay in the tail length: program 28 has 5.0 and 1.3, so 7 seconds with the added
// half second.
constexpr FactoryPreset kFactoryPresets[numFactoryPresets] = {
    { "Vocals", "Lead Vocal Plate",
      { 2, 1.5f, 100.0f, 25.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f,
        0, 140.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f, keep, keep } }, // program 1
    { "Vocals", "Ballad Plate",
      { 2, 2.8f, 100.0f, 40.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 160.0f, 20000.0f, 0.0f, 1.5f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f, keep, keep } }, // program 2
    { "Vocals", "Filtered Long Vocal",
      { 0, 2.0f, 100.0f, 120.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 600.0f, 10000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 3
    { "Vocals", "Bright Vox Chamber",
      { 1, 1.6f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 2.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f, keep, keep } }, // program 4
    { "Vocals", "Whisper Air",
      { 4, 0.8f, 100.0f, 12.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 40.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f, keep, keep } }, // program 5
    { "Vocals", "Vocal Cavorn Sheen",
      { 7, 2.2f, 100.0f, 30.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 200.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 8.0f, 0, 30.0f, 25.0f, 100.0f, 20.0f, keep, keep } }, // program 6
    { "Vocals", "Dark Ballad Hall",
      { 0, 3.2f, 100.0f, 60.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 0.7f, 0.5f,
        0, 20.0f, 20000.0f, 0.0f, -2.5f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 7
    { "Vocals", "Ducked Vocal Hall",
      { 0, 2.6f, 100.0f, 40.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 250.0f, 20000.0f, 0.0f, 0.0f, 55.0f, 8.0f, 300.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f, keep, keep } }, // program 8
    { "Drums", "Drum Room 1.0",
      { 3, 1.0f, 100.0f, 5.0f, 0, 30.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 9
    { "Drums", "Snare Plate 1.2",
      { 2, 1.2f, 100.0f, 10.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 10
    { "Drums", "Snare Chamber",
      { 1, 1.2f, 100.0f, 10.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        0.85f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f, keep, keep } }, // program 11
    { "Drums", "Kick Chamber",
      { 1, 0.7f, 100.0f, 5.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.2f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 45.0f, 8000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 20.0f, keep, keep } }, // program 12
    { "Drums", "Gated Snare 80s",
      { 6, 0.35f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 32.0f, keep, keep } }, // program 13
    { "Drums", "Reverse Tom Sweep",
      { 6, 0.6f, 100.0f, 20.0f, 0, 0.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 35.0f, keep, keep } }, // program 14
    { "Drums", "Percussion Air",
      { 4, 0.6f, 100.0f, 8.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f, keep, keep } }, // program 15
    { "Drums", "Big Room Toms",
      { 3, 1.4f, 140.0f, 15.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f, keep, keep } }, // program 16
    { "Guitars", "Guitar Plate",
      { 2, 1.8f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.7f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 17
    { "Guitars", "Small Wooden Room",
      { 3, 0.8f, 100.0f, 10.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, -1.5f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f, keep, keep } }, // program 18
    { "Guitars", "Ambient Wash",
      { 5, 6.0f, 100.0f, 30.0f, 0, 50.0f, 75.0f, 0.6f, 50.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 180.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 35.0f, keep, keep } }, // program 19
    { "Guitars", "Shimmer Lead",
      { 7, 4.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 220.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 45.0f, 0, 55.0f, 0.0f, 100.0f, 30.0f, keep, keep } }, // program 20
    { "Guitars", "Twang Chamber",
      { 1, 1.1f, 100.0f, 8.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 20.0f, keep, keep } }, // program 21
    { "Guitars", "Acoustic Air",
      { 4, 0.7f, 100.0f, 45.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 16.0f, keep, keep } }, // program 22
    { "Guitars", "Nashville Plate",
      { 2, 2.2f, 100.0f, 30.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 1.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 23
    { "Keys & Synths", "Piano Hall",
      { 0, 2.1f, 100.0f, 25.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f, keep, keep } }, // program 24
    { "Keys & Synths", "Rhodes Chamber",
      { 1, 1.8f, 100.0f, 15.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f, keep, keep } }, // program 25
    { "Keys & Synths", "Pad Cathedral",
      { 5, 8.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 85.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 150.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 32.0f, keep, keep } }, // program 26
    { "Keys & Synths", "Synth Dream 70s",
      { 0, 4.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 60.0f, 65.0f, 2,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 30.0f, keep, keep } }, // program 27
    { "Keys & Synths", "Organ Stone",
      { 5, 5.0f, 100.0f, 35.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f, keep, keep } }, // program 28
    { "Keys & Synths", "Detune Ensemble",
      { 7, 3.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 35.0f, 4, 45.0f, 0.0f, 100.0f, 26.0f, keep, keep } }, // program 29
    { "Keys & Synths", "Fifth Cloud",
      { 7, 6.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 180.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 60.0f, 2, 70.0f, 0.0f, 100.0f, 32.0f, keep, keep } }, // program 30
    { "Mix Bus", "Mix Glue",
      { 4, 0.6f, 100.0f, 10.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 45.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 12.0f, keep, keep } }, // program 31
    { "Mix Bus", "Scoring Stage 2.2",
      { 0, 2.2f, 100.0f, 20.0f, 0, 60.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f, keep, keep } }, // program 32
    { "Mix Bus", "Master Depth",
      { 3, 0.9f, 100.0f, 12.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 120.0f, 10.0f, keep, keep } }, // program 33
    { "Mix Bus", "Wide Hall Send",
      { 0, 2.6f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 250.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 160.0f, 100.0f, keep, keep } }, // program 34
    { "Mix Bus", "Drum Bus Room",
      { 3, 1.1f, 100.0f, 20.0f, 0, 35.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 30.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 16.0f, keep, keep } }, // program 35
    { "FX & Sound Design", "Endless Choir",
      { 7, 8.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 95.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 70.0f, 2, 85.0f, 0.0f, 100.0f, 45.0f, keep, keep } }, // program 36
    { "FX & Sound Design", "Infinite Cavern",
      { 5, 20.0f, 100.0f, 20.0f, 0, 90.0f, 75.0f, 0.6f, 35.0f, 90.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f, keep, keep } }, // program 37
    { "FX & Sound Design", "Gate Slam",
      { 6, 0.18f, 100.0f, 20.0f, 0, 65.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f, keep, keep } }, // program 38
    { "FX & Sound Design", "Reverse Riser",
      { 6, 1.1f, 100.0f, 20.0f, 0, 0.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 45.0f, keep, keep } }, // program 39
    { "FX & Sound Design", "Octave Down Deep",
      { 7, 4.5f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 55.0f, 3, 60.0f, -40.0f, 100.0f, 35.0f, keep, keep } }, // program 40
    { "FX & Sound Design", "Worn 70s Room",
      { 3, 1.3f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 80.0f, 65.0f, 2,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f, keep, keep } }, // program 41
    { "FX & Sound Design", "Duck Pump",
      { 0, 3.0f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 70.0f, 5.0f, 250.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f, keep, keep } }, // program 42
    { "FX & Sound Design", "Tape Wobble Hall",
      { 0, 2.4f, 100.0f, 20.0f, 0, 50.0f, 75.0f, 2.5f, 70.0f, 65.0f, 1,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0, 20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f, 25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f, keep, keep } }, // program 43
};
// clang-format on
} // namespace cavorn
