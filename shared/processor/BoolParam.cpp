/*
 * Snaps whatever the host writes to exactly 0 or 1 and keeps it in one atomic, so threads can read
 * and write it without a lock. Text conversion uses the functions supplied in the attributes, or
 * On/Off and a fixed word list when there are none. A subclass reacts to writes by overriding
 * valueChanged.
 */
#include "shared/processor/BoolParam.h"

namespace talvane
{
namespace
{
bool defaultTextToValue (const juce::String& text)
{
    // Case and outer spaces do not matter; text that is not on the list, even empty text, reads as
    // off.
    static const juce::StringArray onWords{ "true", "yes", "on", "1", "t", "y" };
    return onWords.contains (text.trim().toLowerCase());
}
} // namespace

BoolParam::BoolParam (const juce::ParameterID& id, const juce::String& name, bool defaultOn,
                      const juce::AudioParameterBoolAttributes& attributes)
    : juce::RangedAudioParameter (id, name, attributes.getAudioProcessorParameterWithIDAttributes()),
      value (defaultOn ? 1.0f : 0.0f), defaultValue (defaultOn),
      valueToText (attributes.getStringFromValueFunction() != nullptr ? attributes.getStringFromValueFunction()
                                                                      : [] (bool v, int)
                       { return juce::String (v ? "On" : "Off"); }),
      textToValue (attributes.getValueFromStringFunction() != nullptr ? attributes.getValueFromStringFunction()
                                                                      : defaultTextToValue)
{
}

BoolParam::~BoolParam() = default;

float BoolParam::getValue() const
{
    return value.load();
}

void BoolParam::setValue (float newValue)
{
    // Exactly 0.5 counts as on; a NaN fails the comparison and is stored as 0.
    value.store (newValue >= 0.5f ? 1.0f : 0.0f);
    // Runs on every write, even one that leaves the value as it was.
    valueChanged (value.load() >= 0.5f);
}

float BoolParam::getDefaultValue() const
{
    return defaultValue ? 1.0f : 0.0f;
}

int BoolParam::getNumSteps() const
{
    return 2;
}

bool BoolParam::isDiscrete() const
{
    return true;
}

bool BoolParam::isBoolean() const
{
    return true;
}

juce::String BoolParam::getText (float normalisedValue, int maximumLength) const
{
    const auto text = valueToText (normalisedValue >= 0.5f, maximumLength);
    // A length of 0 or less means no limit; a length of 1 cuts On to O.
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float BoolParam::getValueForText (const juce::String& text) const
{
    return textToValue (text) ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& BoolParam::getNormalisableRange() const
{
    return range;
}

void BoolParam::valueChanged (bool) {}
} // namespace talvane
