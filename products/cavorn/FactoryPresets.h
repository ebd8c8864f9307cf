#pragma once

// The factory presets, host programs 1 to 43 in order. Program 0 ("Default")
// has no row. Each value is in the unit of the parameter with the same name;
// choices are indices (space: Hall, Chamber, Plate, Room, Ambience, Cathedral,
// Nonlin, Cavorn; era: Modern, Classic, Vintage; interval: Octave Up, Fifth
// Up, Octave+Fifth, Octave Down, Detune).
namespace cavorn
{
struct FactoryPreset
{
    const char* category;
    const char* name;
    int space;
    float decay;
    float size;
    float predelay;
    float bloom;
    float diffusion;
    float modRate;
    float modDepth;
    float earlyLate;
    int era;
    float decayBand[6];
    float lowCut;
    float highCut;
    float loTone;
    float hiTone;
    float duckAmount;
    float duckAttack;
    float duckRelease;
    float cavornBloom;
    int cavornInterval;
    float cavornDecay;
    float cavornTone;
    float width;
    float mix;
};

constexpr int numFactoryPresets = 43;

// clang-format off
constexpr FactoryPreset kFactoryPresets[numFactoryPresets] = {
    { "Vocals", "Lead Vocal Plate", 2, 1.5f, 100.0f, 25.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f },
      140.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f }, // 1
    { "Vocals", "Ballad Plate", 2, 2.8f, 100.0f, 40.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      160.0f, 20000.0f, 0.0f, 1.5f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f }, // 2
    { "Vocals", "Filtered Long Vocal", 0, 2.0f, 100.0f, 120.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      600.0f, 10000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 3
    { "Vocals", "Bright Vox Chamber", 1, 1.6f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 2.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f }, // 4
    { "Vocals", "Whisper Air", 4, 0.8f, 100.0f, 12.0f, 50.0f, 75.0f, 0.6f, 35.0f, 40.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f }, // 5
    { "Vocals", "Vocal Cavorn Sheen", 7, 2.2f, 100.0f, 30.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      200.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      8.0f, 0, 30.0f, 25.0f, 100.0f, 20.0f }, // 6
    { "Vocals", "Dark Ballad Hall", 0, 3.2f, 100.0f, 60.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 0.7f, 0.5f },
      20.0f, 20000.0f, 0.0f, -2.5f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 7
    { "Vocals", "Ducked Vocal Hall", 0, 2.6f, 100.0f, 40.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      250.0f, 20000.0f, 0.0f, 0.0f, 55.0f, 8.0f, 300.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f }, // 8
    { "Drums", "Drum Room 1.0", 3, 1.0f, 100.0f, 5.0f, 30.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 9
    { "Drums", "Snare Plate 1.2", 2, 1.2f, 100.0f, 10.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 10
    { "Drums", "Snare Chamber", 1, 1.2f, 100.0f, 10.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 0.85f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f }, // 11
    { "Drums", "Kick Chamber", 1, 0.7f, 100.0f, 5.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.2f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      45.0f, 8000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 20.0f }, // 12
    { "Drums", "Gated Snare 80s", 6, 0.35f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 32.0f }, // 13
    { "Drums", "Reverse Tom Sweep", 6, 0.6f, 100.0f, 20.0f, 0.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 35.0f }, // 14
    { "Drums", "Percussion Air", 4, 0.6f, 100.0f, 8.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f }, // 15
    { "Drums", "Big Room Toms", 3, 1.4f, 140.0f, 15.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f }, // 16
    { "Guitars", "Guitar Plate", 2, 1.8f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.7f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 17
    { "Guitars", "Small Wooden Room", 3, 0.8f, 100.0f, 10.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, -1.5f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f }, // 18
    { "Guitars", "Ambient Wash", 5, 6.0f, 100.0f, 30.0f, 50.0f, 75.0f, 0.6f, 50.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      180.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 35.0f }, // 19
    { "Guitars", "Shimmer Lead", 7, 4.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      220.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      45.0f, 0, 55.0f, 0.0f, 100.0f, 30.0f }, // 20
    { "Guitars", "Twang Chamber", 1, 1.1f, 100.0f, 8.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 20.0f }, // 21
    { "Guitars", "Acoustic Air", 4, 0.7f, 100.0f, 45.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 16.0f }, // 22
    { "Guitars", "Nashville Plate", 2, 2.2f, 100.0f, 30.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 1.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 23
    { "Keys & Synths", "Piano Hall", 0, 2.1f, 100.0f, 25.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 22.0f }, // 24
    { "Keys & Synths", "Rhodes Chamber", 1, 1.8f, 100.0f, 15.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 1,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 24.0f }, // 25
    { "Keys & Synths", "Pad Cathedral", 5, 8.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 85.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      150.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 32.0f }, // 26
    { "Keys & Synths", "Synth Dream 70s", 0, 4.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 60.0f, 65.0f, 2,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 30.0f }, // 27
    { "Keys & Synths", "Organ Stone", 5, 5.0f, 100.0f, 35.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 26.0f }, // 28
    { "Keys & Synths", "Detune Ensemble", 7, 3.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      35.0f, 4, 45.0f, 0.0f, 100.0f, 26.0f }, // 29
    { "Keys & Synths", "Fifth Cloud", 7, 6.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      180.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      60.0f, 2, 70.0f, 0.0f, 100.0f, 32.0f }, // 30
    { "Mix Bus", "Mix Glue", 4, 0.6f, 100.0f, 10.0f, 50.0f, 75.0f, 0.6f, 35.0f, 45.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 12.0f }, // 31
    { "Mix Bus", "Scoring Stage 2.2", 0, 2.2f, 100.0f, 20.0f, 60.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 18.0f }, // 32
    { "Mix Bus", "Master Depth", 3, 0.9f, 100.0f, 12.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 120.0f, 10.0f }, // 33
    { "Mix Bus", "Wide Hall Send", 0, 2.6f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      250.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 160.0f, 100.0f }, // 34
    { "Mix Bus", "Drum Bus Room", 3, 1.1f, 100.0f, 20.0f, 35.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 30.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 16.0f }, // 35
    { "FX & Sound Design", "Endless Choir", 7, 8.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 95.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      70.0f, 2, 85.0f, 0.0f, 100.0f, 45.0f }, // 36
    { "FX & Sound Design", "Infinite Cavern", 5, 20.0f, 100.0f, 20.0f, 90.0f, 75.0f, 0.6f, 35.0f, 90.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f }, // 37
    { "FX & Sound Design", "Gate Slam", 6, 0.18f, 100.0f, 20.0f, 65.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f }, // 38
    { "FX & Sound Design", "Reverse Riser", 6, 1.1f, 100.0f, 20.0f, 0.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 45.0f }, // 39
    { "FX & Sound Design", "Octave Down Deep", 7, 4.5f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      55.0f, 3, 60.0f, -40.0f, 100.0f, 35.0f }, // 40
    { "FX & Sound Design", "Worn 70s Room", 3, 1.3f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 80.0f, 65.0f, 2,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f }, // 41
    { "FX & Sound Design", "Duck Pump", 0, 3.0f, 100.0f, 20.0f, 50.0f, 75.0f, 0.6f, 35.0f, 65.0f, 0,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 70.0f, 5.0f, 250.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 40.0f }, // 42
    { "FX & Sound Design", "Tape Wobble Hall", 0, 2.4f, 100.0f, 20.0f, 50.0f, 75.0f, 2.5f, 70.0f, 65.0f, 1,
      { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
      20.0f, 20000.0f, 0.0f, 0.0f, 0.0f, 10.0f, 400.0f,
      25.0f, 0, 40.0f, 0.0f, 100.0f, 28.0f }, // 43
};
// clang-format on
} // namespace cavorn
