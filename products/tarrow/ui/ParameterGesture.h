#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace skerrowui
{
// Sets a normalised value as one complete host gesture. A host callback may
// destroy the calling component: the steps stop once `owner` is gone (the
// gesture is still closed when it had begun). False when `owner` is gone.
bool setAsGesture (juce::RangedAudioParameter* parameter, float normalised, juce::Component& owner);

// The parameter back to its default, as one gesture.
bool resetAsGesture (juce::RangedAudioParameter* parameter, juce::Component& owner);

// A feel with the delay's common fields: fine drag 0.1, snap window 0.15,
// detent at 0 (window 0 = none), reset on double-click to `reset`.
vantor4::ui::FeelSpec makeFeel (int mode, double step, double fineStep, double reference, double reset = 0.0,
                                double snapGrid = 0.0, double detentWindow = 0.0);

// Semitone steps (a tenth with Shift) on the logarithmic grid about `reference`.
vantor4::ui::FeelSpec semitoneFeel (double reference, double reset = 0.0);
} // namespace skerrowui
