#include "shared/ui/PressedValueLabel.h"

#include <gtest/gtest.h>

// Without a button held on its slider, a value label is left to the usual
// drawing, and so is a label that belongs to no slider.
TEST (PressedValueLabel, DrawsNothingUnlessItsSliderIsPressed)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setBounds (0, 0, 80, 100);
    juce::Image image (juce::Image::ARGB, 80, 20, true);
    juce::Graphics g (image);

    juce::Label* valueLabel = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueLabel = label;
    ASSERT_NE (valueLabel, nullptr);
    EXPECT_FALSE (vantor4::glass::drawPressedValueLabel (g, *valueLabel, juce::Colours::red));

    juce::Label loose ("loose", "12.0");
    EXPECT_FALSE (vantor4::glass::drawPressedValueLabel (g, loose, juce::Colours::red));
}
