#pragma once

#include "products/cavorn/CavornParameters.h"

#include <juce_core/juce_core.h>

namespace cavorn::ui
{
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

SpaceHints spaceHintsFor (Space space);
} // namespace cavorn::ui
