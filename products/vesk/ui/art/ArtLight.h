#pragma once

#include "products/vesk/ui/art/ArtStore.h"

#include <vector>

// Light added into software images in linear light, and the small drawing
// helpers the face's cached pictures use.
namespace vesk::ui::art
{
// Adds the sprite (an opaque light map on black, resampled to the rectangle)
// into the target's colour channels, tinted by the colour at `intensity`; the
// target's alpha stays. True when the sprite exists.
bool addGlow (Store& store, juce::Image& target, const juce::String& sprite, juce::Rectangle<int> area,
              float pixelScale, juce::Colour colour, float intensity);
bool addGlow (juce::Image& target, const juce::String& sprite, juce::Rectangle<int> area, float pixelScale,
              juce::Colour colour, float intensity);

// One linear-light value per pixel: the green byte of RGB and ARGB images,
// the byte of single-channel ones. Empty for an invalid image.
std::vector<float> linearCoverage (const juce::Image& image);

// Two box passes of radius r across and down, edges repeating.
void boxBlur (std::vector<float>& values, int width, int height, int radius);

// Adds a field of weights (top-left at `origin`) into an RGB or ARGB target
// in linear light, tinted by the colour at `intensity`; alpha stays.
void addLight (juce::Image& target, juce::Point<int> origin, const std::vector<float>& values, int width, int height,
               juce::Colour colour, float intensity);

void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float cornerRadius);

// Draws an image made at `scale` times its logical size, at (x, y), 1:1 with
// device pixels.
void drawAtScale (juce::Graphics& g, const juce::Image& image, juce::Point<float> position, float scale);

struct ScaledImage
{
    juce::Image image;
    float scale = 1.0f;

    void draw (juce::Graphics& g) const { drawAtScale (g, image, {}, scale); }
};
} // namespace vesk::ui::art
