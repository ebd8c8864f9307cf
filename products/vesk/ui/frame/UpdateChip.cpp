/*
 * Gives the update notice its look and place in this product: the base class gets the plugin code
 * and version, and the overrides here paint chip and card and say where the card opens. Sizes are
 * design lengths times getScale(), while the outlines stay one unit thick. The card is a child of
 * the frame rather than of the header, so its bounds are converted into that parent's coordinates.
 */
#include "products/vesk/ui/frame/UpdateChip.h"

#include "products/vesk/ProductIdentity.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

namespace vesk::ui::frame
{
UpdateChip::UpdateChip()
    : vantor4::ui::UpdateNotice (vesk::productIdentity.pluginCode, vesk::productIdentity.version, {})
{
    setName ("Update");
    setWantsKeyboardFocus (false);
    refresh();
}

// Null while the chip has no parent; a header without a parent of its own serves as the card's
// parent.
juce::Component* UpdateChip::cardParent()
{
    // The header is one band high: the card opens in the frame over the plate.
    auto* header = getParentComponent();
    if (header == nullptr)
        return nullptr;
    auto* frame = header->getParentComponent();
    return frame != nullptr ? frame : header;
}

// Needs the chip to sit in a header already. At scale 1, a chip at design x 1108 and 104 wide ends
// at 1212, so with the header at x 0 the 260 wide card starts at 952.
juce::Rectangle<int> UpdateChip::cardBounds (juce::Component& parent)
{
    // Under the header, right-aligned with the chip.
    const auto chip = parent.getLocalArea (getParentComponent(), getBounds());
    const auto header = parent.getLocalArea (getParentComponent(), getParentComponent()->getLocalBounds());
    const float s = getScale();
    const int w = juce::roundToInt (260.0f * s), h = juce::roundToInt (96.0f * s);
    return { chip.getRight() - w, header.getBottom() + juce::roundToInt (8.0f * s), w, h };
}

void UpdateChip::paintChip (juce::Graphics& g, bool over, bool down)
{
    const float s = getScale();
    // The half-unit inset keeps the one-unit outline, which is centred on its path, inside the
    // chip's bounds.
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (palette::ink));
    g.fillRoundedRectangle (box, 4.0f * s);
    // Pressing wins over hovering, here and for the text colour below.
    g.setColour (juce::Colour (down ? palette::accent : over ? palette::warmWhite : palette::accentDeep));
    g.drawRoundedRectangle (box, 4.0f * s, 1.0f);
    g.setColour (juce::Colour (down || !over ? palette::accent : palette::warmWhite));
    g.setFont (type::regularFont (10.0f * s));
    g.drawText (getLabel(), getLocalBounds(), juce::Justification::centred, true);
}

void UpdateChip::paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& sentence)
{
    const float s = getScale();
    g.setColour (juce::Colour (palette::panelDark));
    g.fillRoundedRectangle (area.toFloat(), 6.0f * s);
    g.setColour (juce::Colour (palette::ruleLight));
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 6.0f * s, 1.0f);
    const auto inner = area.reduced (juce::roundToInt (10.0f * s));
    g.setColour (juce::Colour (palette::accent));
    g.setFont (type::regularFont (11.0f * s));
    g.drawText ("UPDATE AVAILABLE", inner.withHeight (juce::roundToInt (16.0f * s)), juce::Justification::centredLeft,
                true);
    g.setColour (juce::Colour (palette::fog));
    // At scale 1 the inner area is 76 high; the sentence takes rows 18 to 48, which leaves the
    // lowest 28 unpainted here.
    g.drawFittedText (sentence,
                      inner.withTrimmedTop (juce::roundToInt (18.0f * s)).withHeight (juce::roundToInt (30 * s)),
                      juce::Justification::topLeft, 2);
}
} // namespace vesk::ui::frame
