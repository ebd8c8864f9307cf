#include "products/brisund/MultibandCompressAudioProcessor.h"

// Every program first returns all parameters to their defaults, so
// consecutive program changes never accumulate, and nothing it sets is
// carried across bands by link-all.

const brisund::FactoryPreset (&MultibandCompressAudioProcessor::factoryPresets())[brisund::numFactoryPresets]
{
    return brisund::kFactoryPresets;
}

int MultibandCompressAudioProcessor::numPrograms() const
{
    return brisund::numFactoryPresets;
}

juce::String MultibandCompressAudioProcessor::programName (int index) const
{
    if (index < 0 || index >= brisund::numFactoryPresets)
        return {};
    return brisund::kFactoryPresets[index].name;
}

void MultibandCompressAudioProcessor::applyProgram (int index)
{
    if (index < 0 || index >= brisund::numFactoryPresets)
        return;

    beginPresetApply();
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    const auto& preset = brisund::kFactoryPresets[index];
    for (int i = 0; i < preset.numValues; ++i)
        setParameterValue ((int)preset.values[i].param, preset.values[i].value);
    endPresetApply();
}
