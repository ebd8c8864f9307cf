#include "products/tarrow/FactoryPresets.h"
#include "products/tarrow/SkerrowDelayAudioProcessor.h"

using skerrow::Param;

// Program 0 is "Default": every parameter at its default. Programs 1..44 are
// the factory bank on top of the defaults. Bypass, mix lock and kill dry are
// the player's switches and never change; a locked mix stays where it is.

int SkerrowDelayAudioProcessor::numPrograms() const
{
    return 1 + (int)skerrow::factoryPresets().size();
}

juce::String SkerrowDelayAudioProcessor::programName (int index) const
{
    if (index <= 0)
        return "Default";
    const auto& bank = skerrow::factoryPresets();
    return index <= (int)bank.size() ? juce::String (juce::CharPointer_UTF8 (bank[(size_t)index - 1].name))
                                     : juce::String();
}

void SkerrowDelayAudioProcessor::setCurrentProgram (int index)
{
    ProductProcessor::setCurrentProgram (juce::jlimit (0, getNumPrograms() - 1, index));
}

bool SkerrowDelayAudioProcessor::slotsKeepProgram() const
{
    return true;
}

void SkerrowDelayAudioProcessor::applyProgram (int index)
{
    const bool locked = values.load (Param::mixLock) > 0.5f;
    const auto untouched = [locked] (Param p)
    { return p == Param::bypass || p == Param::mixLock || p == Param::killDry || (locked && p == Param::mix); };

    for (int i = 0; i < skerrow::numParameters; ++i)
        if (!untouched ((Param)i))
            if (auto* parameter = parameters.getParameter (table.id (i)))
                parameter->setValueNotifyingHost (parameter->getDefaultValue());

    if (index < 1 || index > (int)skerrow::factoryPresets().size())
        return;

    for (const auto& [param, value] : skerrow::factoryPresets()[(size_t)index - 1].values)
        if (!untouched (param))
            setParameterValue ((int)param, value);
}
