#pragma once

#include "shared/ui/PrecisionLookAndFeel.h"

namespace skerrow
{
// The delay window's look: the kit's precision look with the delay dial
// (ring 1.5 px inside the square, body 3.5 px inside the ring) on sliders
// marked "tarrowPrecision", a fixed hover glow under other dials, and free
// labels drawn as bare text (half alpha when disabled).
class SkerrowLookAndFeel : public vantor4::glass::PrecisionLookAndFeel
{
public:
    static inline const juce::Identifier precisionProperty{ "tarrowPrecision" };
    static constexpr vantor4::glass::PrecisionDialProportions dialProportions{ 1.5f, 3.5f };

    SkerrowLookAndFeel();
    ~SkerrowLookAndFeel() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

protected:
    void drawOtherDial (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                        float endAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkerrowLookAndFeel)
};
} // namespace skerrow
