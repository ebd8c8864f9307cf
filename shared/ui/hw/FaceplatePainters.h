#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The dark hardware look's plate painters, shared by the editors that draw a
// metal faceplate. Stateless; each draws in the caller's coordinates and
// gives the same pixels for the same arguments.
namespace talvane::hw
{
// A brushed-metal fill: base colour, a vertical sheen, per-row value noise,
// 40 streaks and 18 soft blotches, all fixed by the seed.
void drawPlateTexture (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, std::uint64_t seed,
                       float strength);

// One-pixel light top and left edges, dark bottom and right edges.
void drawRaisedEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength);

// A slotted screw head whose slot angle is fixed by its index.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, std::uint64_t index);

// The row noise of drawPlateTexture for row i: between -1 and 1.
float plateRowNoise (int row, std::uint64_t seed);

// The slot angle of drawScrew, in [0, pi).
float screwSlotAngle (std::uint64_t index);
} // namespace talvane::hw
