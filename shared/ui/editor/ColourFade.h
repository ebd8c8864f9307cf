#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// A colour that fades to a new target through HSB, the short way round the
// hue circle. Owns no timer: the owner advances elapsedMs and repaints.
struct ColourFade
{
    juce::Colour target;
    float fromHue = 0.0f, fromSaturation = 0.0f, fromBrightness = 0.0f, fromAlpha = 0.0f;
    float toHue = 0.0f, toSaturation = 0.0f, toBrightness = 0.0f, toAlpha = 0.0f;
    float hueStep = 0.0f;
    float durationMs = 0.0f;
    float elapsedMs = 0.0f;

    void snapTo (juce::Colour c);
    void fadeTo (juce::Colour c, float durationMs);
    juce::Colour current() const;

    // True while a fade is under way.
    bool isRunning() const noexcept { return durationMs > 0.0f && durationMs > elapsedMs; }

    // One frame of dtMs of a running fade, stopping at its end.
    void advance (float dtMs) noexcept;
};
} // namespace vantor4::glass
