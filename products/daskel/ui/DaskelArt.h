#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The vocal chain's embedded artwork, drawn at build time by tools/hwart:
// 162 PNG images known by their file names with the dot as an underscore.
namespace daskel::art
{
// Finds an image by resource name ("knob_hero_045_png"): its PNG data and
// size, or null with size 0 for an empty or unknown name.
const char* getNamedResource (const char* name, int& size);

// Where the visible part of each picture lies: a knob body's radius is
// knobSpan of the frame's width about (knobAnchorX, knobAnchorY); a jewel's
// reference radius is jewelSpan of its width about the centre.
inline constexpr float knobSpan = 0.3301f;
inline constexpr float knobAnchorX = 0.5f;
inline constexpr float knobAnchorY = 0.48524f;
inline constexpr float jewelSpan = 0.615f;

inline constexpr int heroLastFrame = 90;
inline constexpr int smallLastFrame = 60;

// Frame n of the large or small knob through the process-wide frame caches
// (24 and 16 frames, least recently used replaced); a null image for a frame
// that is not embedded, which leaves the cache as it was.
juce::Image knobFrame (bool hero, int n);

// How often a knob frame was decoded since the process started, by size.
int knobFrameDecodes (bool hero);

// The frame numbers the cache of that size holds, by entry; -1 for empty.
std::vector<int> heldKnobFrames (bool hero);

// A single image, decoded once and kept for the process's life (also put in
// the framework's image cache); null when missing.
juce::Image namedImage (const char* name);

namespace detail
{
const char* findHero (const char* name, int& size);
const char* findSmall (const char* name, int& size);
const char* findOther (const char* name, int& size);
} // namespace detail
} // namespace daskel::art
