#pragma once

#include "shared/ui/KeptOpaquePicture.h"

#include <juce_graphics/juce_graphics.h>

namespace talvane::hw
{
// drawImageFrame for a film-strip frame painted again and again at one place:
// the frame is resampled once for its size and sub-pixel place on the target
// into a kept picture, which is then drawn at whole target pixels (its
// opaque middle copied, the rest blended as JUCE blends it). Where the
// context is not JUCE's software renderer, or turns, the frame is resampled
// as before.
class KeptFrame
{
public:
    void draw (juce::Graphics&, const juce::Image& frame, juce::Point<float> centre, float referenceSpan,
               float targetSpan, float anchorX, float anchorY);

    // How many times a frame has been resampled into the kept picture.
    int resampleCount() const noexcept { return resamples; }

private:
    juce::Image source; // held so that its pixel data is not reused by another image
    juce::AffineTransform placed;
    juce::Image picture;
    vantor4::glass::KeptOpaquePicture drawn;
    int resamples = 0;
};
} // namespace talvane::hw
