#pragma once

#include "products/gendle/ui/SkinSelector.h"

// A skin knob whose pointer steps between labels on an arc: click a label,
// click the knob to step on (wrapping), or drag up and down.
namespace gendskin
{
class RotarySelector : public SkinSelector
{
public:
    RotarySelector (juce::RangedAudioParameter& parameter, juce::StringArray labels, juce::StringArray readoutLabels,
                    juce::String caption);

    juce::Point<float> knobCentre() const;
    float labelAngleDegrees (int index) const;
    juce::Rectangle<float> labelBox (int index) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    int itemAt (juce::Point<float> point) const override;
    int upDirection() const override { return 1; }

private:
    juce::StringArray readouts;
    int pressIndex = 0;
    float pressY = 0.0f;
    bool moved = false;
};
} // namespace gendskin
