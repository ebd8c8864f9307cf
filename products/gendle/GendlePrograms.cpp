/*
 * Holds the factory programs and applies them by their place in the list, which is built on first
 * use and shared by all instances. A program lists the values it sets, and applyProgram writes
 * them after putting the parameters back to their defaults. Swapping those two steps would wipe
 * out the program's own values.
 */
#include "products/gendle/CompressorAudioProcessor.h"

using gendle::Param;

// Every program starts from the defaults (bypass included), so consecutive
// program changes never accumulate.

const std::vector<CompressorAudioProcessor::FactoryProgram>& CompressorAudioProcessor::factoryPrograms()
{
    // clang-format off
    static const std::vector<FactoryProgram> programs = {
        { "Default (Clean)", {} },
        { "Vocal - FET Punch", { { Param::mode, 0 }, { Param::input, 6 }, { Param::fetRatio, 0 }, { Param::attack, 45 },
                                 { Param::release, 25 }, { Param::output, -3 } } },
        { "Vocal - Opto Smooth", { { Param::mode, 1 }, { Param::peakReduction, 45 }, { Param::output, 2 } } },
        { "Bass - Tube Warm", { { Param::mode, 2 }, { Param::threshold, -26 }, { Param::ratio, 4 }, { Param::attack, 50 },
                                { Param::release, 35 }, { Param::autoGain, 1 } } },
        { "Drum Bus - Glue", { { Param::mode, 3 }, { Param::threshold, -22 }, { Param::ratio, 2 }, { Param::knee, 12 },
                               { Param::attack, 85 }, { Param::autoRelease, 1 }, { Param::autoGain, 1 } } },
        { "Drums - All-Buttons Crush", { { Param::mode, 0 }, { Param::input, 9 }, { Param::fetRatio, 4 }, { Param::attack, 60 },
                                         { Param::release, 55 }, { Param::mix, 55 } } },
        { "Parallel - 20:1 Smash", { { Param::mode, 0 }, { Param::input, 12 }, { Param::fetRatio, 3 }, { Param::attack, 70 },
                                     { Param::release, 40 }, { Param::mix, 35 } } },
        { "Master - Gentle Leveler", { { Param::mode, 1 }, { Param::peakReduction, 25 } } },
    };
    // clang-format on
    return programs;
}

int CompressorAudioProcessor::numPrograms() const
{
    return (int)factoryPrograms().size();
}

juce::String CompressorAudioProcessor::programName (int index) const
{
    const auto& programs = factoryPrograms();
    // An index outside the list gives an empty name instead of reading past the end.
    return index >= 0 && index < (int)programs.size() ? juce::String (programs[(size_t)index].name) : juce::String();
}

void CompressorAudioProcessor::applyProgram (int index)
{
    const auto& programs = factoryPrograms();
    // Checked before the defaults are written, so a bad index leaves the current sound as it is.
    if (index < 0 || index >= (int)programs.size())
        return;

    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    // These values are on the parameter's own scale: "Bass - Tube Warm" moves the threshold from
    // its default of -18 to -26, while the knee, which it does not list, stays at 6. The first
    // program has an empty list and ends at the defaults.
    for (const auto& [param, value] : programs[(size_t)index].values)
        setParameterValue ((int)param, value);
}
