/*
 * Shared helpers for holders of control slots: choosing a slot's rectangle, swapping its control,
 * finding the holder's scale and drawing a plain knob.
 */
#include "products/vesk/ui/frame/StripSlots.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"

namespace vesk::ui::frame
{
juce::Rectangle<int> slotDesign (const StripSlot& slot, juce::Rectangle<int> fallback)
{
    return slot.design.getWidth() > 0 && slot.design.getHeight() > 0 ? slot.design : fallback;
}

void installInSlot (juce::Component& holder, StripSlot& slot, std::unique_ptr<juce::Component> control,
                    juce::Rectangle<int> design, juce::Rectangle<int> bounds)
{
    slot.design = design;
    // The old control leaves the holder before it is deleted. A null new control is allowed and
    // simply empties the slot.
    if (slot.control != nullptr)
    {
        holder.removeChildComponent (slot.control.get());
        slot.control.reset();
    }
    slot.control = std::move (control);
    if (slot.control != nullptr)
    {
        // Added before it gets its bounds, so a control that looks at its parent while being
        // resized already finds the holder.
        holder.addAndMakeVisible (*slot.control);
        slot.control->setBounds (bounds);
    }
    holder.repaint();
}

float stripScaleOf (const juce::Component& holder)
{
    if (auto* parent = holder.getParentComponent())
        return (float)parent->getWidth() / (float)layout::kDesignWidth;
    return 1.0f;
}

void drawPlainKnob (juce::Graphics& g, juce::Rectangle<float> ringBox, juce::Rectangle<float> knob)
{
    const float w = ringBox.getWidth();
    g.setColour (juce::Colour (palette::pitch));
    // A box 100 wide gives an inset of 6 and a line of 3.5; below about 29 the line stays at 1.
    g.drawEllipse (ringBox.reduced (w * 0.06f), juce::jmax (1.0f, w * 0.035f));
    g.setColour (juce::Colour (palette::graphite));
    g.fillEllipse (knob);
}
} // namespace vesk::ui::frame
