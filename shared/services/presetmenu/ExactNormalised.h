#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace talvane::presets
{
// Where the parameter's range puts a normalised value once snapped to its grid.
float snapNormalised (const juce::RangedAudioParameter& p, float x);

// A normalised value that the parameter snaps back onto v exactly, so that it
// afterwards reports the stored value bit for bit; v itself when none within
// four float steps does.
float exactNormalised (const juce::RangedAudioParameter& p, float v);
} // namespace talvane::presets
