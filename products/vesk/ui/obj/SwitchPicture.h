#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::ui::obj
{
// The cached lamp of a switch picture, owned by the calling component.
struct SwitchPicture
{
    juce::Image image;
    juce::String key;
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 1.0f;
    bool drawn = false;
};

// A switch key face from three-slice art ("switch32" up or down) and, when
// lit, the glowing lamp slit over its left end, cached per look and size.
// False when the face could not be drawn.
bool drawSwitchPicture (juce::Graphics& g, juce::Component& owner, SwitchPicture& cache, const juce::String& base,
                        juce::Rectangle<float> keyRect, bool down, float litLevel);
} // namespace vesk::ui::obj
