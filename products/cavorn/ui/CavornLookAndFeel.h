#pragma once

#include "products/cavorn/ui/KnobPixelKeep.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/KnobGeometry.h"

namespace cavorn::ui
{
// The glass look with flat utility knobs for sliders marked "cavornUtility",
// a hover glow behind the other knobs, and a bright value label while its
// slider is dragged. The accent pair comes from the current space.
class CavornLookAndFeel : public vantor4::glass::GlassLookAndFeel
{
public:
    static constexpr juce::uint32 utilityTrack = 0xff272c35;
    static constexpr juce::uint32 ink = 0xfff2f5f8;
    static constexpr juce::uint32 draggedLabel = 0xfff6f8fa;

    static inline const juce::Identifier utilityProperty{ "cavornUtility" };

    CavornLookAndFeel();
    ~CavornLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Utility knob geometry, shared by drawing and tests.
    struct UtilityGeometry
    {
        float diameter, cx, cy, radius;
        int bodySize;
    };

    static UtilityGeometry utilityGeometry (int x, int y, int width, int height) noexcept;
    static bool drawsValueArc (float sliderPosProportional)
    {
        return vantor4::glass::rotaryHasValueArc (sliderPosProportional);
    }

    // What the knobs left in the target while no ring or glow shows on them,
    // copied when painted again unchanged over the same pixels.
    KnobPixelKeep& knobPixels() noexcept { return knobKeep; }

private:
    void drawKeptKnob (juce::Graphics&, juce::Rectangle<int> box, float pos, float start, float end, int style,
                       const std::function<void (juce::Graphics&)>& drawKnob);
    void drawUtilityKnob (juce::Graphics&, int x, int y, int width, int height, float pos, float start, float end,
                          juce::Slider&);

    KnobPixelKeep knobKeep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CavornLookAndFeel)
};

bool isUtilityKnob (const juce::Component& slider);
} // namespace cavorn::ui
