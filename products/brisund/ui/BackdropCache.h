#pragma once

#include "shared/ui/editor/BackdropPainters.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace mbcui
{
// The window's panel background as pre-rendered images: the current one for
// the current tint and, during a crossfade, the previous one. The editor sets
// the fields directly, advances the crossfade and draws the images.
struct BackdropCache
{
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> overlay; // drawn before the vignette
    vantor4::glass::BackdropStyle style{ 0.03f, 0.15f, 0.06f, 0.06f, 0.085f, 0.14f, 0.008f, 0.5f, 0.3f, 0.11f };
    juce::Colour baseColour;
    bool hasBaseColour = false;
    // What an opaque image (one with a base colour) is kept as: the format of
    // the window's image lets each paint copy it rather than blend it.
    juce::Image::PixelFormat opaqueFormat = juce::Image::RGB;
    bool hasTint = false;
    juce::Colour previousTint, currentTint;
    juce::Image previousImage, currentImage;
    int width = 0, height = 0;
    juce::Rectangle<int> unseen; // an area no paint shows, left out of the images
    float crossfadeMs = 0.0f, crossfadeElapsedMs = 0.0f;
    int renders = 0; // images drawn so far

    bool isCrossfading() const noexcept { return crossfadeMs > 0.0f && crossfadeMs > crossfadeElapsedMs; }

    // Stores the colour opaque and renders again.
    void setBaseColour (juce::Colour colour);

    // The current image with the current tint and, while a crossfade runs, the previous one.
    void renderAll();

    // One image at the cache's size for a tint; nothing while the size is empty.
    void render (juce::Image& image, juce::Colour tint);
};
} // namespace mbcui
