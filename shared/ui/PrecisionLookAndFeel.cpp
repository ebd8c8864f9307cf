/*
 * Picks how each slider is drawn from the properties set on it. Sliders with the precision
 * property go to drawPrecisionDial together with the kept faces; the rest go to the overridable
 * drawOtherDial, which lays the hover glow down first so that the kit's dial is drawn over it.
 * Value labels try the pressed drawing and fall back to the base look.
 */
#include "shared/ui/PrecisionLookAndFeel.h"

#include "shared/ui/PressedValueLabel.h"

#include <algorithm>

namespace vantor4::glass
{
PrecisionLookAndFeel::PrecisionLookAndFeel (Style s) : style (std::move (s)) {}

PrecisionLookAndFeel::~PrecisionLookAndFeel() = default;

bool PrecisionLookAndFeel::hasProperty (const juce::Slider& slider, const juce::Identifier& property)
{
    return property.isValid() && (bool)slider.getProperties().getWithDefault (property, false);
}

float PrecisionLookAndFeel::hoverRingRadius (float width, float height)
{
    // A 48 x 60 dial gives (24 - 4.5) x 0.66 = 12.87; a shorter side of 9 px or less gives zero or
    // a negative radius, which drawHoverGlow rejects.
    return (std::min (width, height) / 2.0f - 4.5f) * 0.66f;
}

void PrecisionLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (!drawPressedValueLabel (g, label, accentLight))
        GlassLookAndFeel::drawLabel (g, label);
}

void PrecisionLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float startAngle, float endAngle, juce::Slider& slider)
{
    if (hasProperty (slider, style.precisionProperty))
        drawPrecisionDial (g, *this, x, y, width, height, sliderPos, startAngle, endAngle, slider, style.dial,
                           &dialFaces);
    else
        drawOtherDial (g, x, y, width, height, sliderPos, startAngle, endAngle, slider);
}

void PrecisionLookAndFeel::drawOtherDial (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    const juce::Rectangle<int> own (x, y, width, height);
    // Only the drawn dial grows; the glow is still measured from the slider's own bounds.
    const auto dial = hasProperty (slider, style.growProperty) ? own.expanded (6) : own;

    if (enabledWithParent (slider) && slider.isMouseOver (true))
        drawHoverGlow (g, own.toFloat());

    GlassLookAndFeel::drawRotarySlider (g, dial.getX(), dial.getY(), dial.getWidth(), dial.getHeight(), sliderPos,
                                        startAngle, endAngle, slider);
}

void PrecisionLookAndFeel::drawHoverGlow (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const float ring = hoverRingRadius (bounds.getWidth(), bounds.getHeight());
    if (ring <= 0.0f)
        return;

    const auto centre = bounds.getCentre();
    // Small rings glow stronger: a radius of 12.87 gives about 1.86, 24 or more gives 1, and 8 or
    // less reaches the cap of 2.4.
    const float strength = juce::jlimit (1.0f, 2.4f, 24.0f / std::max (ring, 8.0f));

    const float grow = std::min (0.22f * ring, 3.5f);
    g.setColour (accent.withAlpha (std::min (0.04f * strength, 0.12f)));
    g.drawEllipse (juce::Rectangle<float> (2.0f * ring, 2.0f * ring).withCentre (centre).expanded (grow),
                   juce::jlimit (3.5f, 7.0f, 0.35f * ring));

    g.setColour (accentLight.withAlpha (std::min (0.1f * strength, 0.24f)));
    g.drawEllipse (juce::Rectangle<float> (2.0f * ring, 2.0f * ring).withCentre (centre).expanded (0.8f), 1.2f);
}
} // namespace vantor4::glass
