#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace talvane
{
// An on/off parameter whose normalised value is always exactly 0 or 1, so a
// host that writes 0.27 reads back 0 and a saved state restores what it holds.
class BoolParam : public juce::RangedAudioParameter
{
public:
    BoolParam (const juce::ParameterID& id, const juce::String& name, bool defaultValue,
               const juce::AudioParameterBoolAttributes& attributes = {});
    ~BoolParam() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    // Called on the setting thread after every change; does nothing here.
    virtual void valueChanged (bool newValue);

private:
    const juce::NormalisableRange<float> range{ 0.0f, 1.0f, 1.0f };
    std::atomic<float> value;
    const bool defaultValue;
    std::function<juce::String (bool, int)> valueToText;
    std::function<bool (const juce::String&)> textToValue;
};
} // namespace talvane
