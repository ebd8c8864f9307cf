#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace marrish::ui
{
// One factory preset: what it is for and the five values it sets.
struct FactoryPreset
{
    const char* name;
    const char* source;
    const char* genre;
    float blend, detect, resonance, clip, output;
};

inline constexpr int kNumFactoryPresets = 32;

// The 32 factory presets; the index is a preset's identity. Rows of one
// source are contiguous.
extern const std::array<FactoryPreset, kNumFactoryPresets> kFactoryPresets;

// The values a factory preset is matched against.
struct PresetValues
{
    float blend, detect, resonance, clip, output;
    bool chipsOn; // chips 1 to 3 all on
};

// The first preset the values equal within float rounding, or -1; none
// while a generator chip is muted.
int matchFactoryPreset (const PresetValues& values);

// The preset a step from the matching index m lands on: backwards for
// direction <= 0; from none, the last or the first.
int stepFactoryIndex (int m, int direction);

// The screen's header lines.
juce::String modeLine (bool power, bool overrideOn, bool subSolo);
juce::String presetLine (const PresetValues& values);
} // namespace marrish::ui
