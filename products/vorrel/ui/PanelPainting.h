#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorrel::ui
{
// The tick ring around a knob: n ticks over 270 degrees from inner radius
// 1.42 r, majors (ends and middle) out to 1.56 r, minors to 1.49 r.
void drawTickRing (juce::Graphics& g, juce::Point<float> centre, float radius, float scale, int count);

// A caption centred on a design point, never smaller than 9.5 px.
void drawCaption (juce::Graphics& g, const juce::String& text, float x, float y, float size, float kerning,
                  float scale);

// The whole static panel at a window size, in logical coordinates.
void paintPanel (juce::Graphics& g, int width, int height);
} // namespace vorrel::ui
