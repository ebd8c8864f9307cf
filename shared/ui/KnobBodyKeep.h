#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vantor4::glass
{
// Knob bodies drawn at sub-pixel places. A body drawn at a fractional place
// is resampled by the renderer on every paint; here it is resampled once per
// image, size and sub-pixel phase into an image at one image pixel per screen
// pixel and from then on copied at whole pixels: the same pixels at full
// opacity, within a step of rounding below it. The context is taken to sit at
// whole pixels, as components do; at other display scales the renderer
// resamples the body as before.
class KnobBodyKeep
{
public:
    void draw (juce::Graphics&, const juce::Image& body, juce::Rectangle<float> area);
    void clear();

    // How many times a body has been resampled into a kept image.
    int resampleCount() const noexcept { return resamples; }

private:
    struct Kept
    {
        juce::Image source;            // held so that its pixel data is not reused by another image
        juce::Rectangle<float> placed; // size, and the sub-pixel phase as its position
        juce::Image image;
        juce::int64 lastUse = 0;
    };
    std::array<Kept, 48> kept;
    juce::int64 useCounter = 0;
    int resamples = 0;
};
} // namespace vantor4::glass
