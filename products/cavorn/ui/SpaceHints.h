#pragma once

#include <juce_core/juce_core.h>

namespace cavorn::ui
{
constexpr int plateSpace = 2;
constexpr int nonlinSpace = 6;
constexpr int cavornSpace = 7;

// The space-dependent face of the SIZE, DECAY and BLOOM knobs.
struct SpaceHints
{
    juce::String sizeCaption;
    juce::String decayCaption;
    juce::String bloomCaption;
    bool bloomStored = false;
    juce::String bloomStoredExplanation;
    double decayCap = 0.0; // 0 = the parameter's full range
    juce::String decayTooltip;
    juce::String bloomTooltip;
};

SpaceHints spaceHintsFor (int space);
} // namespace cavorn::ui
