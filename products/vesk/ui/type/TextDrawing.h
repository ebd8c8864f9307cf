#pragma once

#include <juce_graphics/juce_graphics.h>

// The two text drawings many controls share, both in the regular face: a
// value with its unit on one baseline, and a selectable word with its bar.
namespace vesk::ui::type
{
// Where drawValueWithUnit puts things, in logical pixels.
struct ValueWithUnitLayout
{
    float valueX = 0.0f;
    float unitX = 0.0f; // valueX + value width + 3, rounded
    float baseline = 0.0f;
    float total = 0.0f; // value width, plus 3 and the unit width when there is a unit
};

ValueWithUnitLayout layoutValueWithUnit (const juce::String& value, const juce::String& unit,
                                         juce::Rectangle<float> area, int justification, float valueHeight,
                                         float unitHeight);

// Draws the value and, 3 pixels after it, the unit; returns the drawn width.
// Justification bits: 4 centred, 2 right, otherwise left.
float drawValueWithUnit (juce::Graphics& g, const juce::String& value, const juce::String& unit,
                         juce::Rectangle<float> area, int justification, juce::Colour valueColour,
                         juce::Colour unitColour, float valueHeight, float unitHeight);

struct WordLayout
{
    juce::Rectangle<int> textArea;
    float fontHeight = 0.0f;
    juce::Rectangle<float> bar; // under a selected word
};

WordLayout layoutWord (juce::Rectangle<float> area, float scale);

// A word centred in the area: bright when selected (with the accent bar
// below), lighter when hovered, dim otherwise.
void drawWord (juce::Graphics& g, const juce::String& word, juce::Rectangle<float> area, bool selected, bool hovered,
               float scale);
} // namespace vesk::ui::type
