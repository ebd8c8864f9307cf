#pragma once

#include <juce_graphics/juce_graphics.h>

// The saturator's embedded artwork, drawn at build time by tools/hwart.
namespace vorrel::art
{
// Finds an image by resource name ("knob_hero_045_png"): its PNG data and
// size, or null with size 0.
const char* getNamedResource (const char* name, int& size);

// Knob, collar and ember frames: the cap's radius is this share of the image
// width, about this point of the image.
inline constexpr float knobSpan = 0.3301f;
inline constexpr float knobAnchorX = 0.5f;
inline constexpr float knobAnchorY = 0.48524f;

// Push buttons: the button's radius share of the width, about this point.
inline constexpr float buttonSpan = 0.4032258f;
inline constexpr float buttonAnchorX = 0.5f;
inline constexpr float buttonAnchorY = 0.52f;

inline constexpr int heroLastFrame = 90;
inline constexpr int smallLastFrame = 60;
inline constexpr int coalLastFrame = 20;

// Frame n of a film strip through its process-wide cache (24, 16 and 8
// frames kept); a null image when the frame is missing.
juce::Image heroFrame (int n);
juce::Image smallFrame (int n);
juce::Image coalFrame (int n);

// A single image through the framework's image cache; null when missing.
juce::Image namedImage (const char* name);

namespace detail
{
const char* findHero (const char* name, int& size);
const char* findSmall (const char* name, int& size);
const char* findOther (const char* name, int& size);
} // namespace detail
} // namespace vorrel::art
