#pragma once

#include <juce_graphics/juce_graphics.h>

// The subharmonic synthesizer's embedded artwork, drawn at build time by
// tools/hwart: knob film strips, the lever, the plate buttons and the jewel.
namespace marrish::art
{
// Finds an image by resource name ("knob_hero_045_png"): its PNG data and
// size, or null with size 0.
const char* getNamedResource (const char* name, int& size);

// Knob frames: the cap's radius is this share of the image width, about this point.
inline constexpr float knobSpan = 0.3301f;
inline constexpr float knobAnchorY = 0.48524f;
// The lever's plate width share, about this point.
inline constexpr float leverSpan = 0.3859f;
inline constexpr float leverAnchorY = 0.46512f;
// The jewel's lamp width share, about the image centre.
inline constexpr float jewelSpan = 0.615f;

inline constexpr int heroLastFrame = 90;
inline constexpr int smallLastFrame = 60;

// Frame n of a knob film strip through its process-wide cache (24 large and
// 16 small frames kept); a null image when the frame is missing.
juce::Image heroFrame (int n);
juce::Image smallFrame (int n);

// How many frames each cache decoded so far.
int heroDecodes();
int smallDecodes();

// A single image through the framework's image cache, held for the process
// once decoded (message thread only); null when missing.
juce::Image namedImage (const char* name);

namespace detail
{
const char* findHero (const char* name, int& size);
const char* findSmall (const char* name, int& size);
const char* findOther (const char* name, int& size);
} // namespace detail
} // namespace marrish::art
