#pragma once

#include "products/gendle/ui/SkinSelector.h"

// A row of lit skin buttons with labels; a click selects on release, and only
// when it is released on the cell it pressed.
namespace gendskin
{
class PushRow : public SkinSelector
{
public:
    PushRow (juce::RangedAudioParameter& parameter, juce::StringArray labels, juce::String caption);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    int itemAt (juce::Point<float> point) const override;

private:
    int pressed = -1;
};
} // namespace gendskin
