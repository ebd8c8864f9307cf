#pragma once

#include "shared/ui/ExactKnob.h"

// The compressor's knob: caption, rotary slider and exact value box on one
// parameter, coordinated by the kit's exact knob. Nine main knobs use the
// column layout (caption, knob, box below); the two utility knobs the row
// layout (caption, a 36 px click cell under a larger face, box beside).
namespace compui
{
class PrecisionKnob : public vantor4::ui::ExactKnob
{
public:
    PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& caption, double defaultValue, vantor4::ui::FeelSpec feel, bool utility);
    ~PrecisionKnob() override;

    void setCaption (const juce::String& text);
    void applyStyle (juce::Colour accent);
    // Ends an open drag or nudge and closes the value box's edit without applying.
    void cancelInteraction() { settle(); }
    int getCaptionWidth() const;

    void enablementChanged() override;
    void resized() override;

    juce::Label& getCaptionLabel() noexcept { return captionLabel; }
    bool isUtility() const noexcept { return utility; }

    // Runs after a touch of the slider or the box has settled this knob.
    std::function<void()> onInteraction;
    float uiScale = 1.0f;
    int labelInset = 0;

private:
    juce::Label captionLabel;
    const bool utility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionKnob)
};
} // namespace compui
