#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantor4::ui
{
// Binds a button to the tree's parameter (edits recorded by the tree's undo
// manager) and shows the parameter's value at once; empty when the tree has
// no such parameter, and the button then keeps its own state.
std::unique_ptr<juce::ButtonParameterAttachment>
makeButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button);
} // namespace vantor4::ui
