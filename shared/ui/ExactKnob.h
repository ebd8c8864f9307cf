#pragma once

#include "shared/ui/FeelSpec.h"
#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/PrecisionSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vantor4::ui
{
// One parameter as a captioned rotary knob with an exact-value entry. Slider
// and entry are bound to the parameter and coordinate: a press on the slider
// first closes the entry's edit, a click into the entry first ends the
// slider's drag, and the owner's hooks may settle every other control before
// either takes input. While one of these hand-overs runs the knob is busy and
// refuses input, so the two views never re-enter each other. Hiding or
// disabling the knob settles it. A product derives to lay the knob out, paint
// its caption and add its own states and value texts. Without the parameter
// the knob is shown but never takes input.
class ExactKnob : public juce::Component
{
public:
    // The knob's value entry. With an idle text it rests as that text over a
    // hairline and shows the entry box only while edited, focused, hovered,
    // pressed or showing rejected input.
    class Readout : public ParameterValueEntry
    {
    public:
        using ParameterValueEntry::ParameterValueEntry;
        ~Readout() override;

        std::function<juce::String (float)> idleText;
        float idleScale = 1.0f;
        juce::uint8 hairlineAlpha = 0x21;

        // True while the entry box, not the idle text, is shown.
        bool showsEntryBox() const;

        void paint (juce::Graphics&) override;
    };

    ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& caption,
               double defaultValue, FeelSpec feel);
    ~ExactKnob() override;

    // Called before the slider or the entry takes input; false refuses it.
    std::function<bool()> beforeInteraction;
    // Whether the knob may take input now; asked without side effects.
    std::function<bool()> mayInteract;

    void setCaption (const juce::String& text);

    // Brings the knob to rest: the entry's coalesced gesture ends, its edit
    // closes without applying, and the slider's drag ends.
    void settle();

    const juce::String& getCaption() const noexcept { return caption; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    PrecisionSlider& getSlider() noexcept { return *slider; }
    ParameterValueEntry* getEntry() noexcept { return entry.get(); }

    bool isBusy() const noexcept { return busy; }

    void visibilityChanged() override;
    void enablementChanged() override;

protected:
    // False while the knob refuses input of its own accord.
    virtual bool takesInput() const { return true; }

    juce::RangedAudioParameter* const parameter;
    std::unique_ptr<PrecisionSlider> slider;
    std::unique_ptr<Readout> entry; // none without a parameter
    juce::String caption;

private:
    void installWiring();

    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};
} // namespace vantor4::ui
