#pragma once

#include <juce_graphics/juce_graphics.h>

// The response graph's coordinates and the places of its texts, as pure functions of the graph's size so
// that the painter, the pointer handling and the tests share one answer.
namespace corla::ui::graph
{
inline constexpr double minFrequency = 10.0;
inline constexpr double maxFrequency = 30000.0;
inline constexpr double nyquistFraction = 0.5 * 0.95; // the highest frequency the band design accepts

// Sizes scale with the graph's width: W / 960 limited to 1..1.75.
float scaleForWidth (float width) noexcept;

// Logarithmic frequency axis from 10 Hz at x = 0 to 30 kHz at x = width.
float xForFrequency (double hz, float width) noexcept;
double frequencyAtX (float x, float width) noexcept;

// Linear gain axis, 0 dB in the middle, ±range at the edges of an area starting at top.
float yForGain (float db, float top, float height, float rangeDb) noexcept;
float gainAtY (float y, float top, float height, float rangeDb) noexcept;

// A band's frequency as drawn and written: 10 Hz .. 0.475 × rate.
double displayFrequency (double hz, double sampleRate) noexcept;

// Gain label spacing: range / 3 for ranges up to 6 dB or above 12 dB, else range / 2.
float labelStep (float rangeDb) noexcept;

// "+6", "-12", "0"; one decimal for ranges of 6 dB or less ("+2.0").
juce::String gainLabelText (float db, float rangeDb);

// The gain label values from top to bottom, those beyond the range left out.
juce::Array<float> gainLabelValues (float rangeDb);

// Node radius: 7.5 s when selected, else 5.5 s.
float nodeRadius (bool selected, float s) noexcept;

// A node kept r + 3 s inside the graph.
juce::Point<float> clampNode (juce::Point<float> p, float radius, float s, float width, float height) noexcept;

// "L", "R", "M", "S" (nothing for stereo), then "D" for a dynamic gain shape or "d" for another dynamic one.
juce::String nodeTag (int placement, bool dynamic, int shape);

// Where a node's tag goes; empty when the tag is.
juce::Rectangle<float> tagArea (juce::Point<float> node, float radius, float s, float width, float height,
                                bool hasTag) noexcept;

// Where the selected node's "BAND n" caption goes, given the tag's area (empty when none).
juce::Rectangle<float> bandCaptionArea (juce::Point<float> node, float s, float width,
                                        juce::Rectangle<float> tag) noexcept;

// The pointer readout's box for text widths w1 (main) and w2 (note, 0 when none).
juce::Rectangle<float> readoutBox (juce::Point<float> pointer, float mainWidth, float noteWidth,
                                   juce::Rectangle<float> area) noexcept;
} // namespace corla::ui::graph
