#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The header's texts and the preset stepping rule. Pure functions.
namespace daskel::ui
{
// The mode readout: "TRACK  " while the mode parameter exists and sits
// below half, else "MIX  ", then the latency in ms with one decimal and
// " MS"; a sample rate of 0 or below counts as 1.
juce::String latencyReadoutText (bool hasMode, float modeNormalised, double latencySamples, double sampleRate);

// The name the PRESETS plate shows: the menu's user preset when there is
// one, else the processor's preset name unless it is "Default" (shown
// anyway for a user preset), else "PRESETS".
juce::String shownPresetName (const juce::String& menuUserPreset, const juce::String& processorPresetName,
                              bool userPresetShown);

// The factory chain a step of delta (-1 or +1) loads: the neighbour of the
// chain whose name is shown, wrapping at both ends; the last (delta <= 0) or
// the first chain when a user preset or another name is shown; -1 without
// chains.
int nextChainIndex (const std::vector<juce::String>& chainNames, const juce::String& presetName, bool userPresetShown,
                    int delta);
} // namespace daskel::ui
