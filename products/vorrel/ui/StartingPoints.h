#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vorrel::ui
{
// A named setting of the four sound knobs for a common source.
struct StartingPoint
{
    const char* name;
    float drive;  // percent
    float tone;   // dB
    float mix;    // percent
    float output; // dB
    const char* note;
};

// clang-format off
inline constexpr StartingPoint kStartingPoints[] = {
    { "Drum Bus Glue",      38.0f,  0.0f,  100.0f, 0.0f, "gentle glue and weight across the whole kit" },
    { "808 Weight",         55.0f, -1.5f,  100.0f, 0.0f, "the sub stays clean while the mids thicken" },
    { "Kick Punch",         45.0f,  0.0f,   85.0f, 0.0f, "attack kept, body grown; blend to taste" },
    { "Snare Crack",        60.0f,  1.5f,   80.0f, 0.0f, "crack preserved, ring saturated in parallel" },
    { "Bass DI Warmth",     42.0f, -1.0f,  100.0f, 0.0f, "amp-less bass gains a cabinet's roundness" },
    { "Lead Vocal Warmth",  30.0f,  0.5f,  100.0f, 0.0f, "presence and body without edge" },
    { "Backing Vocal Melt", 52.0f, -0.5f,   90.0f, 0.0f, "sits a stack back into the track" },
    { "Acoustic Body",      26.0f, -0.5f,  100.0f, 0.0f, "quiet wood-and-air thickness for guitars" },
    { "Piano Glue",         22.0f,  0.0f,  100.0f, 0.0f, "barely-there fusion for wide keys" },
    { "Synth Heat",         68.0f,  1.0f,  100.0f, 0.0f, "cold sources gain analog motion" },
    { "Mix Bus 10 Percent", 18.0f,  0.0f,  100.0f, 0.0f, "the leave-it-on setting; everything a touch better" },
    { "Parallel Crush",    100.0f,  2.0f,   35.0f, 0.0f, "full smolder blended under a clean dry" },
};
// clang-format on

inline constexpr int kNumStartingPoints = 12;

// Drive, tone, mix and output in plain units.
using KnobValues = std::array<float, 4>;

// Sets drive, tone, mix and output of starting point `index`, then AUTO and
// POWER on, each as one host gesture; Input Cal is left alone. Nothing for an
// index outside 0..11; missing parameters are skipped.
void applyStartingPoint (juce::AudioProcessorValueTreeState& tree, int index);

// The first starting point the knobs match (within half a step), or -1.
int matchStartingPoint (const KnobValues& values);

// Drive 20 %, tone 0 dB, mix 100 %, output 0 dB, within half a step.
bool isDefaultState (const KnobValues& values);

// The starting point "<" (-1) or ">" (+1) loads from the current one (-1 for none).
int stepIndex (int current, int direction);

// The preset button's text: the shown user preset, else the matching
// starting point, else "Default" or "Custom".
juce::String presetLabel (const juce::String& shownUserPreset, const KnobValues& values);
} // namespace vorrel::ui
