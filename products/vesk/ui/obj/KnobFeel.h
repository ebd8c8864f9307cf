#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk::ui::obj
{
// The knob's feel chosen from its parameter: the first row of the table in
// KnobFeel.cpp that matches the ID and range, with the parameter's default.
vantor4::ui::FeelSpec knobFeelFor (const juce::String& id, const juce::NormalisableRange<float>& range,
                                   float defaultValue);
vantor4::ui::FeelSpec knobFeelFor (const juce::RangedAudioParameter& parameter);
} // namespace vesk::ui::obj
