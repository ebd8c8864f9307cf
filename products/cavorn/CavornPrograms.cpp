#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/FactoryPresets.h"

#include <algorithm>

using cavorn::Param;

// Program 0 is "Default" and changes nothing; programs 1..43 are the factory
// rows. Choosing the shown program again does nothing either.
int CavornReverbAudioProcessor::numPrograms() const
{
    return 1 + cavorn::numFactoryPresets;
}

juce::String CavornReverbAudioProcessor::programName (int index) const
{
    if (index < 1 || index > cavorn::numFactoryPresets)
        return "Default";

    return juce::CharPointer_UTF8 (cavorn::kFactoryPresets[index - 1].name);
}

bool CavornReverbAudioProcessor::reselectAppliesProgram() const
{
    return false;
}

void CavornReverbAudioProcessor::applyProgram (int index)
{
    if (index > 0)
        applyFactoryPreset (index - 1, mixLock.load());
}

// Each value goes through the parameter tree one at a time, in parameter
// order, so the host, the editor and the engine see ordinary changes.
void CavornReverbAudioProcessor::applyFactoryPreset (int index, bool keepMix)
{
    if (index < 0 || index >= cavorn::numFactoryPresets)
        return;

    float row[cavorn::numParameters];
    std::copy (std::begin (cavorn::kFactoryPresets[index].values), std::end (cavorn::kFactoryPresets[index].values),
               row);
    if (keepMix)
        row[(int)Param::mix] = talvane::params::keep;

    applyProgramRow (row);
}
