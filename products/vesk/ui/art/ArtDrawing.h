#pragma once

#include "products/vesk/ui/art/ArtStore.h"

// Drawing artwork by name from paint and layout code. Every operation reports
// when nothing could be drawn (false, an empty rectangle or 0), and the caller
// paints its plain placeholder. The forms without a store use the process's.
namespace vesk::ui::art
{
// Frame i of a film strip: "knob_small" and 17 give "knob_small_017".
juce::String frameName (const juce::String& base, int index);

// Part P of a sliced image: "{part}" in the base replaced by P, else base + "_" + P.
juce::String partName (const juce::String& base, const juce::String& part);

// The image resampled to the rectangle's device pixels and drawn on whole
// device pixels.
bool drawImage (Store& store, juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area);
bool drawImage (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area);

// Left, mid and right parts across the rectangle, the ends keeping their
// proportions at the rectangle's height. False when a part is missing.
bool drawThreeSlice (Store& store, juce::Graphics& g, const juce::String& base, juce::Rectangle<float> area);
bool drawThreeSlice (juce::Graphics& g, const juce::String& base, juce::Rectangle<float> area);

// The rectangle the whole image must fill so that its cut area (or the area
// inside its margin) covers the layout rectangle.
juce::Rectangle<float> artBounds (Store& store, const juce::String& name, juce::Rectangle<float> layout);
juce::Rectangle<float> artBounds (const juce::String& name, juce::Rectangle<float> layout);

// The image's margin in pixels for content `contentPixels` high.
int marginPixels (Store& store, const juce::String& name, int contentPixels);
int marginPixels (const juce::String& name, int contentPixels);

// The film-strip frame for a value 0..1, placed so that its round content is
// `diameter` wide about the centre; `index` receives the frame number. An
// empty rectangle when the frame has no size.
juce::Rectangle<float> frameRect (Store& store, const juce::String& name, float value, juce::Point<float> centre,
                                  float diameter, int& index);
juce::Rectangle<float> frameRect (const juce::String& name, float value, juce::Point<float> centre, float diameter,
                                  int& index);
} // namespace vesk::ui::art
