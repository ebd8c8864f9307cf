#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// Strengths of the backdrop's layers; each is multiplied by the intensity and
// 0 switches its layer off.
struct BackdropStyle
{
    float wash = 0.0f;
    float glow = 0.0f;
    float floorGlow = 0.0f;
    float floorHueShift = 0.0f; // fraction of the colour circle
    float bottomGlow = 0.0f;
    float vignette = 0.0f;
    float grain = 0.0f;
    float glowX = 0.5f; // fraction of the width
    float glowY = 0.5f; // fraction of the height
    float coreGlow = 0.0f;
};

void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, BackdropStyle style,
                    float intensity);

// The colour a whole pixel of `under` (clear or opaque) shows in an image of
// `format` once `wash` is blended over it, as the backdrop's wash is: over an
// area whose pixels are all covered whole, one fill of it and the backdrop
// painted with no wash give the bytes of the two passes.
juce::Colour washedColour (juce::Colour under, juce::Colour wash, juce::Image::PixelFormat format);

// Lets a warm, saturated accent colour its neutral surroundings.
juce::Colour tintWithWarmAccent (juce::Colour hueSource, juce::Colour base);

// Weight of the warm accent for a hue in degrees: 1 up to 70, fading to 0 at
// 100, 0 up to 320, rising again above it.
float warmAccentWeight (float hueDegrees);

void paintVignette (juce::Graphics& g, juce::Rectangle<float> area, float strength);
void paintGrain (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

// The 128 x 128 grain tile, rebuilt identically on every call.
juce::Image makeGrainTile();

void drawTopHighlight (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float alpha);
} // namespace vantor4::glass
