/*
 * Draws labels and hovered dials for the delay window, handing the rest to GlassLookAndFeel.
 * drawLabel chooses by state and parent: labels being edited and combo box labels go to the base,
 * slider values try the pressed look first, and other labels become plain text.
 */
#include "products/tarrow/ui/SkerrowLookAndFeel.h"

#include "shared/ui/PressedValueLabel.h"

namespace skerrow
{
namespace
{
bool enabledWithParent (const juce::Component& c)
{
    auto* parent = c.getParentComponent();
    return c.isEnabled() && (parent == nullptr || parent->isEnabled());
}
} // namespace

SkerrowLookAndFeel::SkerrowLookAndFeel() : PrecisionLookAndFeel ({ precisionProperty, dialProportions, {} }) {}

SkerrowLookAndFeel::~SkerrowLookAndFeel() = default;

void SkerrowLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        GlassLookAndFeel::drawLabel (g, label);
        return;
    }

    auto* parent = label.getParentComponent();
    if (dynamic_cast<juce::Slider*> (parent) != nullptr)
    {
        // The order matters: a disabled slider never tries the pressed look, and the base draws
        // whenever drawPressedValueLabel returns false.
        if (!enabledWithParent (*parent) || !vantor4::glass::drawPressedValueLabel (g, label, accentLight))
            GlassLookAndFeel::drawLabel (g, label);
        return;
    }
    if (dynamic_cast<juce::ComboBox*> (parent) != nullptr)
    {
        GlassLookAndFeel::drawLabel (g, label);
        return;
    }

    auto colour = label.findColour (juce::Label::textColourId);
    // A label also dims when its parent is disabled. Halving keeps the colour's own transparency:
    // an alpha of 200 becomes 100.
    if (!enabledWithParent (label))
        colour = colour.withAlpha ((juce::uint8)juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));
    g.setColour (colour);
    g.setFont (label.getFont());
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1);
}

void SkerrowLookAndFeel::drawOtherDial (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    if (enabledWithParent (slider) && slider.isMouseOver (true))
    {
        const auto inner = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (6.0f);
        const float side = juce::jmax (0.0f, juce::jmin ((float)width - 12.0f, (float)height - 12.0f));
        // A 60 x 60 dial has a side of 48 and a ring radius of (24 - 4.5) * 0.66 = 12.87. At 21 px
        // or less the radius is not positive and no glow is drawn.
        const float ring = (side / 2.0f - 4.5f) * 0.66f;
        if (ring > 0.0f)
        {
            const auto circle = juce::Rectangle<float> (2.0f * ring, 2.0f * ring).withCentre (inner.getCentre());
            g.setColour (accent.withAlpha ((juce::uint8)0x0a));
            g.drawEllipse (circle.expanded (3.5f), 7.0f);
            g.setColour (accentLight.withAlpha ((juce::uint8)0x1a));
            g.drawEllipse (circle.expanded (0.8f), 1.2f);
        }
    }
    // Drawn last so the dial covers the glow; naming the class bypasses virtual dispatch.
    GlassLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPos, startAngle, endAngle, slider);
}
} // namespace skerrow
