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
// either takes input. A product derives to lay the knob out, paint its caption
// and add its own states and value texts. Without the parameter the knob is
// shown but never takes input.
class ExactKnob : public juce::Component
{
public:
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

    void visibilityChanged() override;

protected:
    // False while the knob refuses input of its own accord.
    virtual bool takesInput() const { return true; }

    juce::RangedAudioParameter* const parameter;
    std::unique_ptr<PrecisionSlider> slider;
    std::unique_ptr<ParameterValueEntry> entry; // none without a parameter
    juce::String caption;

private:
    void installWiring();

    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};
} // namespace vantor4::ui
