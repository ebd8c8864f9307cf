#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the sill, the macro row and the output cheek share: slots that own
// one control each, placed from 1x design rectangles, and the plain pictures
// drawn for a slot that is still empty.
namespace vesk::ui::frame
{
struct StripSlot
{
    std::unique_ptr<juce::Component> control;
    juce::Rectangle<int> design; // 1x; empty means the holder's default
};

// The slot's stored rectangle when it has an area, else the default.
juce::Rectangle<int> slotDesign (const StripSlot& slot, juce::Rectangle<int> fallback);

// Stores the rectangle, deletes the slot's old control, adds the new one
// visible on top of the holder's children at `bounds` and repaints the holder.
void installInSlot (juce::Component& holder, StripSlot& slot, std::unique_ptr<juce::Component> control,
                    juce::Rectangle<int> design, juce::Rectangle<int> bounds);

// A holder's scale: its parent's width / 1280, 1 without a parent.
float stripScaleOf (const juce::Component& holder);

// The knob without art: a dark ring 6 % inside `ringBox` (line 3.5 % of its
// width, at least 1 pixel) and the knob's disc.
void drawPlainKnob (juce::Graphics& g, juce::Rectangle<float> ringBox, juce::Rectangle<float> knob);
} // namespace vesk::ui::frame
