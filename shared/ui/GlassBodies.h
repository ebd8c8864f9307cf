#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// A lit glass body in a colour pair (a button that is on, a selected segment).
void paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour deep, juce::Colour light,
                      float cornerRadius, bool down);

// The dark, unlit glass body of a button or combo box.
void paintGlassButton (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, bool highlighted,
                       bool down);

// Draws an image rendered at scale pixels per logical unit at its logical size.
void drawImageAtScale (juce::Graphics& g, const juce::Image& image, float scale);
} // namespace vantor4::glass
