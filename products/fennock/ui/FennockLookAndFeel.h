#pragma once

#include "shared/ui/GlassLookAndFeel.h"

namespace fennock
{
// The summing mixer's look: the glass look with its own rotary knob (hover
// ring, tick ring, bipolar centre mark, a value arc that warms with PUSH and
// cools with FLOOD) and the shared lit value label of a pressed slider.
class FennockLookAndFeel : public vantor4::glass::GlassLookAndFeel
{
public:
    // Slider properties the knob painter reads, numbers 0..1 (missing: 0).
    static inline const juce::Identifier pushWarmProperty{ "fennockPushWarm" };
    static inline const juce::Identifier pushFloodProperty{ "fennockPushFlood" };

    FennockLookAndFeel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                           float endAngle, juce::Slider&) override;

    // The knob's geometry for a box: centre, arc radius and body radius.
    struct KnobGeometry
    {
        float cx, cy, arcRadius, bodyRadius;
    };
    static KnobGeometry knobGeometry (float x, float y, float width, float height);
    // True when the box leaves room for the tick ring (R − B ≥ 10.5).
    static bool drawsTicks (const KnobGeometry& k) { return k.arcRadius - k.bodyRadius >= 10.5f; }
};
} // namespace fennock
