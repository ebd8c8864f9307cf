#pragma once

#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/PrecisionDial.h"

namespace vantor4::glass
{
// The glass look of the editors built on precision knobs: sliders carrying the
// precision property get the precision dial in the given proportions; other
// dials get a hover glow under the kit's dial (drawn 6 px larger each side
// when they carry the grow property); a slider's value label lights up in the
// second accent while the slider is pressed. Products name the properties and
// proportions; the editor sets the accent pair.
class PrecisionLookAndFeel : public GlassLookAndFeel
{
public:
    struct Style
    {
        juce::Identifier precisionProperty;
        PrecisionDialProportions dial;
        juce::Identifier growProperty; // may be null: no dial grows
    };

    explicit PrecisionLookAndFeel (Style style);
    ~PrecisionLookAndFeel() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                           float endAngle, juce::Slider&) override;

    // True when the slider's property is set (absent reads false).
    static bool hasProperty (const juce::Slider& slider, const juce::Identifier& property);

    // The hover glow's ring radius for a dial of these bounds: the ring of the
    // kit's dial, (min side / 2 - 4.5) x 0.66.
    static float hoverRingRadius (float width, float height);

    const Style style;

    // The precision dials' faces kept as pictures.
    const KnobFaces& getDialFaces() const noexcept { return dialFaces; }

protected:
    // A dial without the precision property.
    virtual void drawOtherDial (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                                float endAngle, juce::Slider&);

    // The glow behind a hovered dial of these bounds, its strength following the ring's size.
    void drawHoverGlow (juce::Graphics&, juce::Rectangle<float> bounds);

private:
    KnobFaces dialFaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionLookAndFeel)
};
} // namespace vantor4::glass
