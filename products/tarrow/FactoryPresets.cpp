/*
 * Holds the factory presets as one constant table of sparse parameter lists, grouped into six
 * sections. Position is identity: the entry at index i is host program i + 1, which the number
 * after each row records, so inserting or reordering rows renumbers the programs that follow.
 * Since a row names only what departs from the defaults, changing a parameter's default also
 * changes the sound of every row that omits it. Values are in parameter units and are scaled later
 * by the processor, which turns a feedback of 104 into 1.04.
 */
#include "products/tarrow/FactoryPresets.h"

namespace skerrow
{
// The bank is a function-local static, so C++ builds it once even when several threads call first,
// and the returned reference stays valid until the program's static objects are destroyed. Rows
// with a time in ms also set that engine's sync to 0, while tempo-based rows give a division
// index. Rows meant for one engine switch the other off with b_on 0; those using both leave b_on
// out and rely on its default. "Haas Spread" shows two engines together: 25 ms panned to -100 and
// 37 ms panned to 100 put the sides 12 ms apart.
const std::vector<FactoryPreset>& factoryPresets()
{
    using P = Param;
    // Characters: 0 Studio, 1 Tape, 2 Bucket, 3 Ghost. Filters: 1 LP, 3 BP. Pitch mode 1 Slide.
    // Routing: 1 Ping-Pong, 2 Serial, 3 Mid/Side. Divisions: 7 "1/16", 9 "1/8T", 10 "1/8",
    // 11 "1/8D", 12 "1/4T", 13 "1/4", 16 "1/2".
    // clang-format off
    static const std::vector<FactoryPreset> bank = {
    { "Vocals", "Tape Slap 120",
      { { P::a_sync, 0 }, { P::a_time, 120 }, { P::a_feedback, 8 }, { P::a_age, 35 }, { P::a_depth, -10 }, { P::a_diffuse, 0 }, { P::b_on, 0 }, { P::mix, 18 } } }, // 1
    { "Vocals", "Bright Slap 90",
      { { P::a_sync, 0 }, { P::a_time, 90 }, { P::a_character, 0 }, { P::a_feedback, 5 }, { P::a_drive, 0 }, { P::a_depth, -20 }, { P::a_diffuse, 0 }, { P::b_on, 0 }, { P::mix, 15 } } }, // 2
    { "Vocals", "Quarter Throw",
      { { P::a_feedback, 20 }, { P::a_depth, 45 }, { P::duckAmount, 55 }, { P::b_on, 0 }, { P::mix, 22 } } }, // 3
    { "Vocals", "Tight Doubler",
      { { P::a_sync, 0 }, { P::a_time, 32 }, { P::a_character, 0 }, { P::a_feedback, 0 }, { P::a_width, 130 }, { P::a_depth, -5 }, { P::a_diffuse, 0 }, { P::a_drive, 0 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 4
    { "Vocals", "Verse Whisper",
      { { P::a_character, 2 }, { P::a_division, 10 }, { P::a_feedback, 30 }, { P::a_depth, 55 }, { P::duckAmount, 70 }, { P::b_on, 0 }, { P::mix, 18 } } }, // 5
    { "Vocals", "Ad-Lib Ping-Pong",
      { { P::routing, 1 }, { P::a_division, 10 }, { P::a_feedback, 35 }, { P::a_width, 115 }, { P::a_depth, 20 }, { P::duckAmount, 45 }, { P::b_on, 0 }, { P::mix, 22 } } }, // 6
    { "Vocals", "Telephone Tail",
      { { P::a_character, 2 }, { P::a_feedback, 45 }, { P::a_filterType, 3 }, { P::a_filterFreq, 1400 }, { P::a_filterRes, 45 }, { P::a_depth, 35 }, { P::duckAmount, 40 }, { P::b_on, 0 }, { P::mix, 24 } } }, // 7
    { "Drums", "Snare Sixteenth",
      { { P::a_character, 0 }, { P::a_division, 7 }, { P::a_feedback, 15 }, { P::a_depth, 0 }, { P::a_drive, 0 }, { P::a_diffuse, 0 }, { P::b_on, 0 }, { P::mix, 15 } } }, // 8
    { "Drums", "Dub Snare Bloom",
      { { P::a_feedback, 65 }, { P::a_age, 55 }, { P::a_drive, 35 }, { P::a_filterType, 1 }, { P::a_filterFreq, 3200 }, { P::a_filterRes, 30 }, { P::a_depth, 30 }, { P::duckAmount, 20 }, { P::b_on, 0 }, { P::mix, 30 } } }, // 9
    { "Drums", "Dotted Hat Echo",
      { { P::a_character, 0 }, { P::a_division, 11 }, { P::a_feedback, 25 }, { P::a_depth, 10 }, { P::a_diffuse, 0 }, { P::b_on, 0 }, { P::mix, 12 } } }, // 10
    { "Drums", "Room Melt",
      { { P::a_character, 3 }, { P::a_division, 10 }, { P::a_feedback, 40 }, { P::a_age, 50 }, { P::a_diffuse, 60 }, { P::a_depth, 60 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 11
    { "Drums", "Kick Sub Trail",
      { { P::a_character, 2 }, { P::a_sync, 0 }, { P::a_time, 180 }, { P::a_feedback, 30 }, { P::a_filterType, 1 }, { P::a_filterFreq, 350 }, { P::a_filterRes, 0 }, { P::a_depth, 20 }, { P::b_on, 0 }, { P::mix, 18 } } }, // 12
    { "Drums", "Swung Eighths 66",
      { { P::a_character, 0 }, { P::a_division, 10 }, { P::a_feedback, 30 }, { P::swing, 66.7f }, { P::a_depth, 5 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 13
    { "Guitars", "Bucket Slap 140",
      { { P::a_character, 2 }, { P::a_sync, 0 }, { P::a_time, 140 }, { P::a_feedback, 15 }, { P::a_age, 45 }, { P::a_depth, -10 }, { P::b_on, 0 }, { P::mix, 22 } } }, // 14
    { "Guitars", "Bucket Lead",
      { { P::a_character, 2 }, { P::a_sync, 0 }, { P::a_time, 380 }, { P::a_feedback, 45 }, { P::a_age, 40 }, { P::a_depth, 25 }, { P::b_on, 0 }, { P::mix, 26 } } }, // 15
    { "Guitars", "Pedalboard Dotted",
      { { P::a_division, 11 }, { P::a_feedback, 40 }, { P::a_depth, 15 }, { P::b_on, 0 }, { P::mix, 25 } } }, // 16
    { "Guitars", "Twang Double",
      { { P::a_character, 0 }, { P::a_sync, 0 }, { P::a_time, 55 }, { P::a_feedback, 5 }, { P::a_width, 140 }, { P::a_depth, -15 }, { P::a_diffuse, 0 }, { P::b_on, 0 }, { P::mix, 18 } } }, // 17
    { "Guitars", "Solo Widener",
      { { P::a_sync, 0 }, { P::a_time, 210 }, { P::a_feedback, 30 }, { P::a_pan, -60 }, { P::a_depth, 10 }, { P::b_character, 1 }, { P::b_sync, 0 }, { P::b_time, 290 }, { P::b_feedback, 30 }, { P::b_pan, 60 }, { P::b_depth, 25 }, { P::b_level, -2 }, { P::mix, 24 } } }, // 18
    { "Guitars", "Amp Warble",
      { { P::a_character, 3 }, { P::a_sync, 0 }, { P::a_time, 240 }, { P::a_age, 60 }, { P::a_feedback, 30 }, { P::a_depth, 0 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 19
    { "Keys & Synths", "E-Piano Eighth",
      { { P::a_character, 2 }, { P::a_division, 10 }, { P::a_feedback, 35 }, { P::a_depth, 20 }, { P::b_on, 0 }, { P::mix, 22 } } }, // 20
    { "Keys & Synths", "Pad Wash",
      { { P::a_character, 3 }, { P::a_division, 16 }, { P::a_feedback, 60 }, { P::a_diffuse, 85 }, { P::a_depth, 70 }, { P::b_character, 1 }, { P::b_division, 13 }, { P::b_feedback, 30 }, { P::b_depth, 40 }, { P::b_level, -4 }, { P::mix, 30 } } }, // 21
    { "Keys & Synths", "Arp Ping-Pong",
      { { P::routing, 1 }, { P::a_character, 0 }, { P::a_division, 7 }, { P::a_feedback, 45 }, { P::a_width, 130 }, { P::a_depth, 0 }, { P::b_on, 0 }, { P::mix, 24 } } }, // 22
    { "Keys & Synths", "Poly Stagger",
      { { P::a_character, 0 }, { P::a_division, 10 }, { P::a_feedback, 35 }, { P::a_depth, -10 }, { P::b_division, 11 }, { P::b_feedback, 35 }, { P::b_depth, 35 }, { P::mix, 25 } } }, // 23
    { "Keys & Synths", "Tape Chorus Bed",
      { { P::a_sync, 0 }, { P::a_time, 42 }, { P::a_feedback, 10 }, { P::a_age, 55 }, { P::a_width, 150 }, { P::a_depth, -5 }, { P::b_on, 0 }, { P::mix, 28 } } }, // 24
    { "Keys & Synths", "Fifth Up Sparkle",
      { { P::a_character, 0 }, { P::a_division, 10 }, { P::a_feedback, 40 }, { P::a_pitch, 7 }, { P::a_depth, 30 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 25
    { "Mix FX", "Mono Glue Slap",
      { { P::a_sync, 0 }, { P::a_time, 95 }, { P::a_feedback, 6 }, { P::a_depth, -5 }, { P::globalWidth, 70 }, { P::b_on, 0 }, { P::mix, 14 } } }, // 26
    { "Mix FX", "Haas Spread",
      { { P::a_character, 0 }, { P::a_sync, 0 }, { P::a_time, 25 }, { P::a_feedback, 0 }, { P::a_pan, -100 }, { P::a_diffuse, 0 }, { P::a_drive, 0 }, { P::a_depth, 0 }, { P::b_character, 0 }, { P::b_sync, 0 }, { P::b_time, 37 }, { P::b_feedback, 0 }, { P::b_pan, 100 }, { P::b_diffuse, 0 }, { P::b_depth, 0 }, { P::b_level, 0 }, { P::mix, 30 } } }, // 27
    { "Mix FX", "Half-Note Throw",
      { { P::a_division, 16 }, { P::a_feedback, 30 }, { P::a_depth, 50 }, { P::duckAmount, 60 }, { P::b_on, 0 }, { P::mix, 20 } } }, // 28
    { "Mix FX", "Fill Reverser",
      { { P::a_feedback, 30 }, { P::a_reverse, 1 }, { P::a_depth, 25 }, { P::b_on, 0 }, { P::mix, 26 } } }, // 29
    { "Mix FX", "Freeze Playground",
      { { P::a_character, 3 }, { P::a_feedback, 90 }, { P::a_diffuse, 70 }, { P::a_depth, 40 }, { P::b_on, 0 }, { P::mix, 35 } } }, // 30
    { "Mix FX", "Duck Everything",
      { { P::a_character, 2 }, { P::a_feedback, 55 }, { P::duckAmount, 85 }, { P::duckAttack, 2 }, { P::duckRelease, 400 }, { P::a_depth, 25 }, { P::b_on, 0 }, { P::mix, 28 } } }, // 31
    { "Mix FX", "Serial Thickener",
      { { P::routing, 2 }, { P::a_character, 0 }, { P::a_division, 7 }, { P::a_feedback, 20 }, { P::a_depth, -10 }, { P::b_character, 1 }, { P::b_division, 13 }, { P::b_feedback, 35 }, { P::b_depth, 35 }, { P::mix, 24 } } }, // 32
    { "Mix FX", "Sides Echo",
      { { P::routing, 3 }, { P::a_character, 0 }, { P::a_division, 10 }, { P::a_feedback, 10 }, { P::a_level, -6 }, { P::b_division, 11 }, { P::b_feedback, 45 }, { P::b_depth, 30 }, { P::b_level, 0 }, { P::mix, 26 } } }, // 33
    { "Ambient & Sound Design", "Skerrow Signature",
      { { P::a_feedback, 55 }, { P::a_age, 40 }, { P::a_depth, 65 }, { P::b_feedback, 45 }, { P::b_age, 45 }, { P::b_depth, -35 }, { P::duckAmount, 30 }, { P::mix, 30 } } }, // 34
    { "Ambient & Sound Design", "Ghost Choir",
      { { P::a_character, 3 }, { P::a_division, 16 }, { P::a_feedback, 75 }, { P::a_diffuse, 90 }, { P::a_pitch, 12 }, { P::a_depth, 70 }, { P::b_on, 0 }, { P::mix, 40 } } }, // 35
    { "Ambient & Sound Design", "Octave Bloom",
      { { P::a_character, 0 }, { P::a_feedback, 60 }, { P::a_pitch, 12 }, { P::a_diffuse, 40 }, { P::a_depth, 45 }, { P::b_on, 0 }, { P::mix, 30 } } }, // 36
    { "Ambient & Sound Design", "Sub Octave Drag",
      { { P::a_character, 2 }, { P::a_division, 16 }, { P::a_feedback, 50 }, { P::a_pitch, -12 }, { P::a_pitchMode, 1 }, { P::a_depth, 40 }, { P::b_on, 0 }, { P::mix, 28 } } }, // 37
    { "Ambient & Sound Design", "Oil Can Basement",
      { { P::a_character, 3 }, { P::a_sync, 0 }, { P::a_time, 210 }, { P::a_age, 85 }, { P::a_feedback, 45 }, { P::a_depth, 30 }, { P::b_on, 0 }, { P::mix, 30 } } }, // 38
    { "Ambient & Sound Design", "Worn Cassette",
      { { P::a_sync, 0 }, { P::a_time, 330 }, { P::a_age, 90 }, { P::a_feedback, 40 }, { P::a_drive, 30 }, { P::a_depth, 20 }, { P::b_on, 0 }, { P::mix, 28 } } }, // 39
    { "Ambient & Sound Design", "Self-Osc Playground",
      { { P::a_sync, 0 }, { P::a_time, 420 }, { P::a_feedback, 104 }, { P::a_age, 50 }, { P::b_on, 0 }, { P::mix, 30 } } }, // 40
    { "Ambient & Sound Design", "Infinite Corridor",
      { { P::a_character, 0 }, { P::a_feedback, 92 }, { P::a_diffuse, 30 }, { P::a_depth, 55 }, { P::b_character, 0 }, { P::b_division, 12 }, { P::b_feedback, 92 }, { P::b_depth, -20 }, { P::b_level, -3 }, { P::mix, 30 } } }, // 41
    { "Ambient & Sound Design", "Reverse Dreams",
      { { P::a_division, 16 }, { P::a_reverse, 1 }, { P::a_feedback, 45 }, { P::a_age, 45 }, { P::a_depth, 50 }, { P::b_character, 3 }, { P::b_division, 13 }, { P::b_feedback, 35 }, { P::b_diffuse, 60 }, { P::b_depth, -10 }, { P::mix, 32 } } }, // 42
    { "Ambient & Sound Design", "Granular Drift",
      { { P::a_character, 3 }, { P::a_division, 9 }, { P::a_feedback, 65 }, { P::a_pitch, 0.25f }, { P::a_diffuse, 55 }, { P::a_depth, 35 }, { P::b_on, 0 }, { P::mix, 30 } } }, // 43
    { "Ambient & Sound Design", "Static Between Stations",
      { { P::a_character, 3 }, { P::a_sync, 0 }, { P::a_time, 500 }, { P::a_age, 100 }, { P::a_feedback, 70 }, { P::a_filterType, 3 }, { P::a_filterFreq, 900 }, { P::a_filterRes, 25 }, { P::a_depth, 60 }, { P::b_on, 0 }, { P::mix, 35 } } }, // 44
    };
    // clang-format on
    return bank;
}
} // namespace skerrow
