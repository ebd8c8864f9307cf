#pragma once

#include "products/marrish/ui/HwPainters.h"
#include "shared/ui/hw/FilmStripKnob.h"
#include "shared/ui/hw/KeptFrame.h"

#include <functional>

namespace marrish::hw
{
// The drag and step feel of the frequency controls: semitone steps about
// 440 Hz (a tenth of one when fine), reset to resetHz.
vantor4::ui::FeelSpec semitoneFeel (float resetHz);

// A faceplate knob drawn from the large (91 frames) or small (61 frames)
// film strip, with the focus ring after keyboard use.
class HwKnobComponent : public KeyboardFocusComponent<talvane::hw::FilmStripKnob>
{
public:
    explicit HwKnobComponent (bool isHero);
    ~HwKnobComponent() override;

    const bool isHero;

    // Receives the value text while the knob is hovered, dragged or nudged.
    std::function<void (const juce::String&)> onValueText;

    // Ends the knob's open gesture now (nudge and drag).
    void cancelDrag() { endInteraction(); }

    // The frame the knob shows for its value.
    int currentFrame() const;

    // The radius of the knob's disc in this component.
    float discRadius() const { return (float)getWidth() * 0.5f / 1.55f; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void focusLost (FocusChangeType cause) override;
    void valueChanged() override;

    const talvane::hw::KeptFrame& keptFrame() const noexcept { return kept; }

private:
    talvane::hw::KeptFrame kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwKnobComponent)
};
} // namespace marrish::hw
