/*
 * Decides from the current mouse state whether a slider's value label is drawn lit. All tests come
 * before the first drawing call, so a false return leaves the graphics context untouched for the
 * caller's usual drawing.
 */
#include "shared/ui/PressedValueLabel.h"

#include "shared/ui/GlassFonts.h"

namespace vantor4::glass
{
namespace
{
// Goes through every mouse source, so with several touches one held on the slider or its children
// is enough.
bool pressedOn (const juce::Component& slider)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getCurrentModifiers().isAnyMouseButtonDown())
            if (auto* under = source.getComponentUnderMouse())
                if (under == &slider || slider.isParentOf (under))
                    return true;
    return false;
}
} // namespace

bool drawPressedValueLabel (juce::Graphics& g, juce::Label& label, juce::Colour colour)
{
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr || label.isBeingEdited() || !slider->isEnabled() || !slider->isShowing())
        return false;
    if (auto* parent = slider->getParentComponent(); parent != nullptr && !parent->isEnabled())
        return false;
    if (!pressedOn (*slider))
        return false;

    g.setColour (colour);
    g.setFont (makeFont (13.5f, true));
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1);
    return true;
}
} // namespace vantor4::glass
