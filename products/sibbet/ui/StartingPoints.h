#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace sibbet::ui
{
// One factory starting point: values in the units of the parameters of the
// same IDs; choices as indexes.
struct StartingPoint
{
    const char* name;
    const char* group;
    const char* description;
    float amount, range, bandLo, bandHi;
    int style;
    float speed, sensitivity;
    int latencyMode, stereoMode;
    float channelLink;
};

constexpr int numStartingPoints = 24;
extern const std::array<StartingPoint, numStartingPoints> startingPoints;

// Applies starting point `index` (nothing outside 0..23): each parameter in
// turn as one complete host gesture, then the threshold mode, offset and
// both trims back to 0. Listen, output, bypass and the absolute threshold
// stay as they are.
void applyStartingPoint (juce::AudioProcessorValueTreeState& state, int index);

// The factory part of the PRESETS menu: a section header per group, item id
// index + 1, and a column break before "Stacks".
void addStartingPointItems (juce::PopupMenu& menu);
} // namespace sibbet::ui
