#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk::ui
{
// A parameter's current value in its own units (snapped to a legal value);
// 0 when the tree has no parameter of that ID.
float paramValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
} // namespace vesk::ui
