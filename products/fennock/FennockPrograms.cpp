/*
 * Gives the host the factory programs and loads one by writing a full set of bus parameters, one
 * at a time, through setParameterValue. Channel parameters are not in the row, so a program leaves
 * a channel's tone, trim, comp and mute as they were.
 */
#include "products/fennock/FennockPrograms.h"
#include "products/fennock/FennockSummingAudioProcessor.h"

using fennock::Param;

int FennockSummingAudioProcessor::numPrograms() const
{
    return (int)fennock::kPrograms.size();
}

juce::String FennockSummingAudioProcessor::programName (int index) const
{
    if (index < 0 || index >= numPrograms())
        return {};
    return fennock::kPrograms[(size_t)index].name;
}

void FennockSummingAudioProcessor::applyProgram (int index)
{
    const auto& program = fennock::kPrograms[(size_t)index];
    // Values are in the parameters' own units, so 140 means 140 %. Switches are 1 for on and 0 for
    // off.
    const std::pair<Param, float> row[] = {
        { Param::allsat, program.allsat },
        { Param::mix, program.mix },
        { Param::eqLow, program.eqLow },
        { Param::eqLowMid, program.eqLowMid },
        { Param::eqHighMid, program.eqHighMid },
        { Param::eqAir, program.eqAir },
        { Param::push, program.push },
        { Param::width, program.width },
        { Param::space, program.space },
        { Param::busout, program.busout },
        { Param::eqOn, 1.0f },
        { Param::pushOn, 1.0f },
        { Param::spaceOn, 1.0f },
        { Param::widthOn, 1.0f },
        { Param::flood, 0.0f },
    };
    for (const auto& [p, value] : row)
        setParameterValue ((int)p, value);

    bumpUi();
}
