#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything of the Anneal panel sits, from the panel's size and state
// alone; the panel only applies and paints it.
namespace vesk::ui
{
struct AnnealLayout
{
    juce::Rectangle<int> card, title, subtitle, buttons, waveform, status, progress, list, footer;
    juce::Rectangle<int> openButton, annealButton, cancelButton, closeButton;
    std::array<juce::Rectangle<int>, 4> resultRows, applyButtons;
};

AnnealLayout layoutAnnealPanel (int width, int height, bool searching, bool hasResults);
} // namespace vesk::ui
