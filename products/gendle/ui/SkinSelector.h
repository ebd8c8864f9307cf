#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The common part of the skin selectors: the choices of one choice parameter,
// a selection that follows the parameter, hover, wheel and arrow keys. A
// selection reaches the host only as one complete gesture, and only when it
// changes.
namespace gendskin
{
class SkinSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    SkinSelector (juce::RangedAudioParameter& parameter, juce::StringArray labels, juce::String caption);
    ~SkinSelector() override;

    // Clamps to the choices and sends the gesture when it changes.
    void select (int index);
    int getSelectedIndex() const noexcept { return selected; }
    int getHoverIndex() const noexcept { return hover; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    float uiScale = 1.0f;

protected:
    // The item under a point, or -1.
    virtual int itemAt (juce::Point<float> point) const = 0;
    // Which way the wheel and the arrow keys step: +1 when up moves toward the last choice.
    virtual int upDirection() const { return -1; }

    juce::StringArray labels;
    juce::String caption;
    int selected = 0;
    int hover = -1;
    vantor4::ui::WheelAccumulator wheel;

private:
    juce::ParameterAttachment attachment;
};
} // namespace gendskin
