#pragma once

#include "products/vesk/engine/VoiceFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The filter glass's measurement and geometry: a voice filter's response
// measured by filtering an impulse with a copy of the engine's own filter,
// read at 160 points from 30 Hz to 18 kHz, and where those levels sit in a
// lens. Pure: no component, message thread or bench alike.
namespace vesk::ui::glass
{
inline constexpr int kResponsePoints = 160;
inline constexpr float kResponseFloorDb = -96.0f;
using Response = std::array<float, kResponsePoints>;

// The frequency point l (0..159) stands for: 30 * 600^(l / 159) Hz.
double responsePointHz (int l);

// One filter copy with its scratch: two 4096-sample channels, the transform.
class FilterMeter
{
public:
    static constexpr int kLength = 4096;

    FilterMeter();

    // Filters a 0.05 impulse through the copy (reset with seed 0, configured
    // every 32 samples for middle C at 48 kHz) and writes the level in dB of
    // each point, floored at -96 dB.
    void measure (const FilterSettings& settings, Response& out);

private:
    VoiceFilter filter;
    juce::dsp::FFT fft{ 12 };
    std::vector<float> left, right, transform;
};

// Where the display's levels and frequencies sit, for a component w x h.
struct FilterGlassGeometry
{
    float s = 1.0f, cx = 0.0f, cy = 0.0f, radius = 240.0f;

    static FilterGlassGeometry forSize (float width, float height);

    // The y of a level in dB: 0 dB 0.2 R above the centre, 0.42 R per 24 dB.
    float yOf (float db) const;
    float xOfPoint (int l) const;
    float xOfFrequency (float hz) const;
};
} // namespace vesk::ui::glass
