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

// A vertical engraved seam at x from top to bottom: a soft shadow to its
// left, a dark line and a light line.
void drawSeam (juce::Graphics& g, float x, float top, float bottom);

// A recessed well over the area: outline, inner top shadow and a light lip
// one pixel below.
void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float strength);

// A dark pill-shaped slot (a rack ear's mounting hole).
void drawPillSlot (juce::Graphics& g, juce::Rectangle<float> area);

// A textured cheek (rack ear) with a seam on its inner side.
void drawSidePanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, std::uint64_t seed,
                    bool seamOnRight);

// An engraved label centred by the justification; on a dark plate only
// fonts of 15 px and more get the faint under-copy, on a light plate every
// label gets a white one.
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> area,
                       juce::Justification justification, juce::Colour colour, bool dark);

// The row noise of drawPlateTexture for row i: between -1 and 1.
float plateRowNoise (int row, std::uint64_t seed);

// The slot angle of drawScrew, in [0, pi).
float screwSlotAngle (std::uint64_t index);
} // namespace talvane::hw
