#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// The value label of a slider lit while the slider is pressed: when the
// label's parent is an enabled, showing slider, the label is not being
// edited, and a mouse source holds a button down on the slider or one of its
// children, draws the label's text in `colour`, kit font 13.5 px bold, fitted
// on one line with the label's justification, and returns true. Otherwise
// draws nothing and returns false (the caller draws the label as usual).
bool drawPressedValueLabel (juce::Graphics& g, juce::Label& label, juce::Colour colour);
} // namespace vantor4::glass
