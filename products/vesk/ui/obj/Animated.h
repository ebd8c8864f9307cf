#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::ui::obj
{
// A control the editor eases once per display frame. advance returns true
// while something moved (the control repaints what moved itself); settle
// jumps to the end state without repainting, for a control about to be shown.
class Animated
{
public:
    virtual ~Animated() = default;
    virtual bool advance (float elapsedMs) = 0;
    virtual void settle() = 0;
};

// Moves value toward target by 1 - exp(-elapsed / timeConstant); within
// epsilon it lands on the target. True when the value changed.
bool approach (float& value, float target, float elapsedMs, float timeConstantMs, float epsilon);

// The 1x rectangle in a component whose 1x bounds are `bounds`, at scale s.
juce::Rectangle<int> localRect (juce::Rectangle<int> r, juce::Rectangle<int> bounds, float s);

// The context's physical pixel scale, at least 1.
float pixelScaleOf (juce::Graphics& g);

// Equal within the smallest normal float (absolute) or float epsilon (relative).
bool sameScale (float a, float b);
} // namespace vesk::ui::obj
